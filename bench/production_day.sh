#!/usr/bin/env bash
# A whole game day of world 1 left alone, with the soak's invariants checked every game minute
# (nobody stranded, meters above zero unless on the way to eat or sleep, food, meals and sleeps
# every hour, nothing piling up). Prints the wall time; the target is under 90 s.
#   bench/production_day.sh [BUILD_DIR]
set -euo pipefail
build="${1:-build/release}"
start=$(date +%s.%N)
DRIFTHOLM_SOAK_HOURS=24 "$build/tests/test_scenarios" --gtest_filter='ProductionSoak.*' --gtest_brief=1
end=$(date +%s.%N)
echo "24 game hours in $(echo "$end - $start" | bc) s of wall time"
