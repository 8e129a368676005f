#!/bin/sh
# screenshot_test.sh DRIFTHOLM WINDOWCHECK OUTDIR: a short run in a window under Xvfb that writes a
# screenshot, the same run headless, and the check of the picture and of the two game states.
set -eu
game=$1 check=$2 out=$3
rm -rf "$out" && mkdir -p "$out/window-save" "$out/headless-save"
xvfb-run -a -s "-screen 0 1024x1400x24" \
  "$game" --screenshot "$out/shot.png" --seconds 6 --profile --save-dir "$out/window-save" \
  --start-time "2024-06-03 18:00:00" >"$out/window.out"
"$game" --headless --seconds 6 --save-dir "$out/headless-save" --start-time "2024-06-03 18:00:00" >"$out/headless.out"
exec "$check" "$out/shot.png" --headless "$out/headless.out"
