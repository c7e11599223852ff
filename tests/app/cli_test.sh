#!/usr/bin/env bash
# The golf program's flags and exit codes.
set -u
golf=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
expect() {
  local want=$1 what=$2; shift 2
  "$golf" "$@" >"$tmp/out" 2>&1
  local got=$?
  if [ "$got" != "$want" ]; then
    echo "FAIL: $what: exit $got, wanted $want"; cat "$tmp/out"; fail=1
  fi
}
expect 0 "help" --help
grep -q -- "--data-dir" "$tmp/out" || { echo "FAIL: help lists no --data-dir"; fail=1; }
expect 2 "unknown flag" --bogus
grep -q "unknown option '--bogus'" "$tmp/out" || { echo "FAIL: no message for a bad flag"; fail=1; }
expect 2 "missing value" --frames
expect 2 "bad number" --frames ten
expect 2 "bad screen" --screen 10by20
expect 3 "missing scene" --headless --data-dir "$tmp/d" NoSuchScene
grep -q "no scene 'NoSuchScene'" "$tmp/out" || { echo "FAIL: no message for a missing scene"; fail=1; }
expect 3 "missing assets folder" --headless --assets "$tmp/none"
echo '{"channel": 5' > "$tmp/bad-device.json"
expect 3 "unreadable device profile" --headless --frames 1 --data-dir "$tmp/d" --device "$tmp/bad-device.json"
grep -q "cannot read the device profile" "$tmp/out" || { echo "FAIL: no message for a bad device profile"; fail=1; }
expect 0 "headless run" --headless --frames 5 --seed 7 --data-dir "$tmp/d"
[ -f "$tmp/d/prefs.db" ] || { echo "FAIL: no store under --data-dir"; fail=1; }
mkdir -p "$tmp/a/Scenes"
echo '{"objects": [{"id": 1, "layer": 99}]}' > "$tmp/a/Scenes/Broken.json"
expect 3 "malformed scene" --headless --frames 1 --assets "$tmp/a" --data-dir "$tmp/d" Broken
grep -q "Scenes/Broken.json: /objects/0/layer: expected a layer 0-31" "$tmp/out" || { echo "FAIL: malformed scene message"; cat "$tmp/out"; fail=1; }
# One frame rendered offscreen to a PNG (skipped where no EGL context can be had).
"$golf" --screenshot "$tmp/shot.png" --screen 90x160 --data-dir "$tmp/d" >"$tmp/out" 2>&1
got=$?
if grep -q "cannot render offscreen" "$tmp/out"; then
  echo "skipped: screenshot ($(cat "$tmp/out"))"
elif [ $got != 0 ] || [ "$(head -c 8 "$tmp/shot.png" | od -An -tx1 | tr -d ' ')" != "89504e470d0a1a0a" ]; then
  echo "FAIL: screenshot: exit $got, no PNG"; cat "$tmp/out"; fail=1
fi
[ $fail = 0 ] && echo "golf command line: all cases passed"
exit $fail
