#!/usr/bin/env bash
# Instructions, counted by callgrind, which a loaded machine cannot skew: per frame and per
# survivor of the colony bench (10 to 200 survivors), and per change of the wallet bench (the
# frames with 1 or 100 changes against plain frames of the same world).
#   bench/colony.sh [BENCH_DIR]    (default build/release/bench)
set -euo pipefail
dir="${1:-build/release/bench}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run() {
  valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no --callgrind-out-file="$out/$1.%p" \
    "$dir/bench_$1" --benchmark_filter="$2" >"$out/$1.log" 2>&1
}
run colony 'BM_ColonyFrame/'
run wallet 'BM_WalletChangesInAFrame/'
# Each dump is named "<what> <n> <survivors|changes> <frames> frames"; its totals are its instructions.
for f in "$out"/*.*.*; do
  echo "$(sed -n 's/^desc: Trigger: Client Request: //p' "$f") $(sed -n 's/^totals: //p' "$f")"
done | awk '
  $1 == "colony" { per_frame = $6 / $4; printf "colony %4d survivors: %8.0f instructions per frame, %6.0f per survivor\n", $2, per_frame, per_frame / $2 }
  $1 == "wallet" { wallet[$2] = $6 / $4 }
  END {
    for (n in wallet) if (n > 0) printf "wallet %4d changes in a frame: %8.0f instructions per change\n", n, (wallet[n] - wallet[0]) / n
  }'
