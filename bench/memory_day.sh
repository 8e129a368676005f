#!/usr/bin/env bash
# A game day of a hundred survivors at work, saving to disk as the game does: what the process
# holds at the end of each game hour. The target: hour 24 within 1 MB of hour 1.
#   bench/memory_day.sh [BUILD_DIR]
set -euo pipefail
build="${1:-build/release}"
DRIFTHOLM_SOAK_HOURS=24 "$build/tests/test_scenarios" --gtest_filter='ProductionSoak.AHundredSurvivorsHoldFlatMemory' \
  --gtest_brief=1 | grep -E '^memory:|FAILED' || true
