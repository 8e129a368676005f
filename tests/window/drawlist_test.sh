#!/bin/sh
# drawlist_test.sh DRIFTHOLM WINDOWCHECK OUTDIR DATADIR: a headless run's draw list passes the check
# of its texts against the language pack and of the survivors it counts, in English and in
# Simplified Chinese, with no display; the same list with a raw key in place of a label fails it.
set -eu
game=$1 check=$2 out=$3 data=$4
rm -rf "$out" && mkdir -p "$out/en" "$out/zh"
start="2024-06-03 18:00:00"
"$game" --seconds 300 --drawlist "$out/en.json" --save-dir "$out/en" --start-time "$start" >"$out/en.out"
"$check" --drawlist "$out/en.json" --headless "$out/en.out" --data "$data" --hud MainPanel
LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 \
  "$game" --seconds 300 --drawlist "$out/zh.json" --save-dir "$out/zh" --start-time "$start" >"$out/zh.out"
"$check" --drawlist "$out/zh.json" --headless "$out/zh.out" --data "$data" --chinese
sed 's/"text": "Camp Lv\.\([0-9]*\)"/"text": "Building_Name_10"/' "$out/en.json" >"$out/raw-key.json"
if cmp -s "$out/en.json" "$out/raw-key.json"; then
  echo "drawlist_test: the camp's label was not in the draw list" >&2
  exit 1
fi
if "$check" --drawlist "$out/raw-key.json" --data "$data" 2>"$out/raw-key.err"; then
  echo "drawlist_test: a raw key passed the check" >&2
  exit 1
fi
grep -q "Building_Name_10" "$out/raw-key.err"
echo "drawlist_test: ok"
