#!/usr/bin/env bash
# The liveness table of world 1 (every reachable state x 1, 2, 6, 20 and 200 survivors x fresh,
# wood room full and metal room full) over six game hours instead of CI's two, its cases side by
# side. Prints the wall time.
#   bench/liveness_table.sh [BUILD_DIR] [JOBS]
set -euo pipefail
build="${1:-build/release}"
jobs="${2:-5}"
start=$(date +%s.%N)
DRIFTHOLM_LIVENESS_HOURS=6 ctest --test-dir "$build" -R '^World1/LivenessTable\.' -j"$jobs" --output-on-failure
end=$(date +%s.%N)
echo "the table over 6 game hours in $(echo "$end - $start" | bc) s of wall time ($jobs at a time)"
