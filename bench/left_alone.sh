#!/usr/bin/env bash
# A fresh world 1 left alone for a whole game day, wood hooked in every game hour, nobody ever
# stranded, no room or pile over what it holds (CI runs six hours). Prints the wall time.
#   bench/left_alone.sh [BUILD_DIR]
set -euo pipefail
build="${1:-build/release}"
start=$(date +%s.%N)
DRIFTHOLM_LEFT_ALONE_HOURS=24 "$build/tests/test_scenarios" --gtest_filter='LeftAlone.*' --gtest_brief=1
end=$(date +%s.%N)
echo "24 game hours left alone in $(echo "$end - $start" | bc) s of wall time"
