#!/bin/sh
# screenshot_test.sh DRIFTHOLM WINDOWCHECK OUTDIR DATADIR [LANG]: a short run in a window under Xvfb
# that writes a screenshot, the same run headless, and the check of the picture, of its texts
# against the language pack and of the two game states. With LANG (zh_CN.UTF-8) the game runs in
# that language and the check asks for Chinese text.
set -eu
game=$1 check=$2 out=$3 data=$4 lang=${5:-}
rm -rf "$out" && mkdir -p "$out/window-save" "$out/headless-save"
if [ -n "$lang" ]; then
  export LANG="$lang"
fi
xvfb-run -a -s "-screen 0 1024x1400x24" \
  "$game" --screenshot "$out/shot.png" --seconds 6 --profile --save-dir "$out/window-save" \
  --start-time "2024-06-03 18:00:00" >"$out/window.out"
"$game" --headless --seconds 6 --save-dir "$out/headless-save" --start-time "2024-06-03 18:00:00" >"$out/headless.out"
if [ -n "$lang" ]; then
  exec "$check" "$out/shot.png" --headless "$out/headless.out" --data "$data" --chinese
fi
exec "$check" "$out/shot.png" --headless "$out/headless.out" --data "$data"
