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
[ "$(grep -o "$tmp/bad-device.json" "$tmp/out" | wc -l)" = 1 ] || { echo "FAIL: the profile's path is not named once"; cat "$tmp/out"; fail=1; }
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
# ---- scripted runs -------------------------------------------------------------------
fixtures=$(cd "$(dirname "$0")/fixtures" && pwd)
has() {  # has FILE TEXT WHAT: fixed-string search, reporting WHAT when missing
  grep -qF -- "$2" "$1" || { echo "FAIL: $3 (no '$2' in $1)"; cat "$1"; fail=1; }
}
# Each malformed script is refused before anything runs, naming the faulty step.
while IFS='|' read -r script want; do
  printf '%s' "$script" > "$tmp/bad.json"
  expect 5 "malformed script $script" --headless --data-dir "$tmp/d" --script "$tmp/bad.json"
  has "$tmp/out" "$want" "message for $script"
done <<'CASES'
[{"frames": 2}, {"jump": 1}]|step 1 {"jump":1}: unknown step "jump"
[{"tap": [1]}]|step 0 {"tap":[1]}: expected [x, y]
[{"frames": 1}, {"frames": 1.5}]|step 1 {"frames":1.5}: expected a whole number of frames
[{"wait": -1}]|step 0 {"wait":-1}: expected seconds
[{"down": [1, 2]}, {"move": [3, 4]}]|step 1 {"move":[3,4]}: "move" needs "frames"
[{"down": [1, 2]}, {"move": [3, 4], "frames": 0}]|step 1 {"frames":0,"move":[3,4]}: expected a whole number of frames, at least 1
[{"frames": 1}, {"frames": 1}, {"up": true}]|step 2 {"up":true}: finger 0 is not down
[{"down": [1, 2]}, {"tap": [1, 2]}]|step 1 {"tap":[1,2]}: finger 0 is still down
[{"key": "hyperspace"}]|step 0 {"key":"hyperspace"}: expected a key name
[{"focus": "yes"}]|step 0 {"focus":"yes"}: expected true or false
[{"tap": [1, 2], "frames": 3}]|step 0 {"frames":3,"tap":[1,2]}: a step has one key
[{"move": [1, 2], "frames": 3, "up": true}]|step 0 {"frames":3,"move":[1,2],"up":true}: "move" takes "frames" and nothing else
[{"quit": true}, 7]|step 1 7: a step is an object
{"tap": [1, 2]}|expected a JSON array of steps
[{"tap": [1, 2]},|not valid JSON
[{"wait": 1e300}]|step 0 {"wait":1e+300}: expected seconds, from 0 to 10000000
CASES
# Whatever the script's size and depth, its error is a line, not an echo (or a stack overflow).
{ printf '[{"tap": "'; head -c 1000000 /dev/zero | tr '\0' x; printf '"}]'; } > "$tmp/big.json"
{ head -c 65000 /dev/zero | tr '\0' '['; head -c 65000 /dev/zero | tr '\0' ']'; } > "$tmp/deep.json"
while IFS='|' read -r script want; do
  expect 5 "script $script" --headless --data-dir "$tmp/d" --script "$tmp/$script"
  has "$tmp/out" "$want" "message for $script"
  [ "$(wc -c < "$tmp/out")" -lt 300 ] || { echo "FAIL: the message for $script is $(wc -c < "$tmp/out") bytes"; fail=1; }
done <<'CASES'
big.json|step 0 {"tap":"xxxxxxxx
deep.json|nested deeper than 16 levels
CASES
expect 2 "frames with a script" --headless --frames 3 --script "$tmp/bad.json"
expect 5 "missing script" --headless --data-dir "$tmp/d" --script "$tmp/none.json"
has "$tmp/out" "cannot read the script" "message for a missing script"
expect 5 "a folder as the script" --headless --data-dir "$tmp/d" --script "$tmp"
has "$tmp/out" "it is not a regular file" "message for a folder as the script"
expect 0 "a script down a pipe" --headless --data-dir "$tmp/d" --script <(echo '[{"frames": 2}]')

# Taps by position and by name, and the back key, against a small scene: the button's
# listener logs a line, and the back key asks the publisher's activity to open its exit
# dialog when the phone's profile supports one.
echo '{"supportExit": true}' > "$tmp/exit-device.json"
cat > "$tmp/taps.json" <<'SCRIPT'
[{"frames": 2}, {"tap": [240, 460]}, {"frames": 2}, {"tapObject": "Canvas/ShowButton"},
 {"down": [900, 1700]}, {"move": [800, 1600], "frames": 4}, {"up": true},
 {"key": "back"}, {"focus": false}, {"focus": true}, {"pause": true}, {"pause": false}, {"wait": 0.5}]
SCRIPT
expect 0 "scripted taps" --assets "$fixtures" --device "$tmp/exit-device.json" --seed 3 \
  --script "$tmp/taps.json" --record "$tmp/taps.jsonl" Taps
[ "$(grep -c '"text":"the message should be shown"' "$tmp/taps.jsonl")" = 2 ] ||
  { echo "FAIL: two taps on the button should log twice"; cat "$tmp/taps.jsonl"; fail=1; }
has "$tmp/taps.jsonl" '"method":"openExitGame","args":[]' "back key"
# A second run of the same script records the same lines.
"$golf" --assets "$fixtures" --device "$tmp/exit-device.json" --seed 3 --script "$tmp/taps.json" \
  --record "$tmp/taps2.jsonl" Taps >/dev/null 2>&1
cmp -s "$tmp/taps.jsonl" "$tmp/taps2.jsonl" ||
  { echo "FAIL: two runs of one script differ"; diff "$tmp/taps.jsonl" "$tmp/taps2.jsonl" | head; fail=1; }
echo '[{"frames": 1}, {"tapObject": "Hidden"}, {"frames": 600}]' > "$tmp/hidden.json"
expect 6 "tap on a hidden object" --assets "$fixtures" --script "$tmp/hidden.json" Taps
has "$tmp/out" 'step 1: no active object "Hidden"' "message for a hidden object"
expect 7 "unwritable record" --assets "$fixtures" --script "$tmp/taps.json" --record "$tmp/no/such/dir/r.jsonl" Taps

# Saved data as text: sorted by key, escapes for backslash, tab and newline; values read
# back exactly as written (floats in their shortest exact form).
printf 'zz.s\tstring\ta\\tb\\nc\\\\d\nzz.a\tint\t-2147483648\nzz.f\tfloat\t0.1\nzz.e\tstring\t\nzz.t\tfloat\t1e-45\nzz.u\tstring\tgr\303\274n\n' > "$tmp/in.prefs"
expect 0 "prefs round trip" --assets "$fixtures" --script "$tmp/taps.json" --load-prefs "$tmp/in.prefs" \
  --dump-prefs "$tmp/out.prefs" Taps
printf 'zz.a\tint\t-2147483648\nzz.e\tstring\t\nzz.f\tfloat\t0.1\nzz.s\tstring\ta\\tb\\nc\\\\d\nzz.t\tfloat\t1e-45\nzz.u\tstring\tgr\303\274n\n' > "$tmp/want.prefs"
grep '^zz\.' "$tmp/out.prefs" > "$tmp/got.prefs"
cmp -s "$tmp/want.prefs" "$tmp/got.prefs" || { echo "FAIL: prefs round trip"; diff "$tmp/want.prefs" "$tmp/got.prefs"; fail=1; }
cut -f1 "$tmp/out.prefs" | LC_ALL=C sort -c || { echo "FAIL: dumped keys not sorted"; fail=1; }
# A dump loads back as it was: a second run from it, playing nothing, dumps it unchanged.
echo '[]' > "$tmp/empty.json"
expect 0 "reload a dump" --assets "$fixtures" --script "$tmp/empty.json" --load-prefs "$tmp/out.prefs" \
  --dump-prefs "$tmp/again.prefs" Taps
grep '^zz\.' "$tmp/again.prefs" | cmp -s - "$tmp/want.prefs" || { echo "FAIL: a dump did not load back"; fail=1; }
while IFS='|' read -r text want; do
  printf "$text" > "$tmp/bad.prefs"
  expect 5 "malformed prefs $text" --assets "$fixtures" --script "$tmp/taps.json" --load-prefs "$tmp/bad.prefs" Taps
  has "$tmp/out" "$want" "message for prefs $text"
done <<'CASES'
a\tint\t1\nb\tint\tone\n|line 2: bad int value 'one'
a\tbool\t1\n|line 1: unknown type 'bool'
a\tint\n|line 1: expected key<TAB>type<TAB>value, found 2 fields
a\tstring\tx\\q\n|line 1: bad string value
a\tint\t1\na\tint\t2\n|line 2: key given twice
CASES
# Files edited elsewhere end their lines with CR LF: they read as the same entries, and a
# faulty line is named without a raw CR in the message.
printf 'zz.a\tint\t7\r\nzz.s\tstring\tx\\ry\r\n' > "$tmp/crlf.prefs"
expect 0 "prefs with CR LF" --assets "$fixtures" --script "$tmp/empty.json" --load-prefs "$tmp/crlf.prefs" \
  --dump-prefs "$tmp/crlf-out.prefs" Taps
printf 'zz.a\tint\t7\nzz.s\tstring\tx\\ry\n' | cmp -s - <(grep '^zz\.' "$tmp/crlf-out.prefs") ||
  { echo "FAIL: CR LF prefs"; cat "$tmp/crlf-out.prefs"; fail=1; }
printf 'a\tint\tone\r\n' > "$tmp/crlf-bad.prefs"
expect 5 "bad prefs with CR LF" --assets "$fixtures" --script "$tmp/empty.json" --load-prefs "$tmp/crlf-bad.prefs" Taps
has "$tmp/out" "line 1: bad int value 'one'" "message for bad CR LF prefs"
! grep -q $'\r' "$tmp/out" || { echo "FAIL: a raw CR in the message"; fail=1; }
# A run ends with its store closed, not merely left to the process's end: the store's file
# alone, copied without the log its writes pass through, holds what the run saved.
printf 'zz.kept\tint\t42\n' > "$tmp/kept.prefs"
expect 0 "a run that saves" --headless --frames 2 --data-dir "$tmp/closed" --load-prefs "$tmp/kept.prefs"
mkdir -p "$tmp/copied" && cp "$tmp/closed/prefs.db" "$tmp/copied/prefs.db"
expect 0 "a run on the copied store" --headless --frames 1 --data-dir "$tmp/copied" --dump-prefs "$tmp/copied.prefs"
has "$tmp/copied.prefs" "$(printf 'zz.kept\tint\t42')" "the saved key in the store's file alone"

# ---- bad files and a broken disk -------------------------------------------------------
# Saved data to load must be a regular file: a folder read as an empty file would replace
# the whole store. Refused before the store opens, so its bytes stay as they were.
expect 0 "a store to keep" --headless --frames 3 --data-dir "$tmp/keep"
cp "$tmp/keep/prefs.db" "$tmp/keep.db"
mkdir -p "$tmp/prefs-dir"
for input in "$tmp/prefs-dir" /dev/null; do
  expect 5 "--load-prefs $input" --headless --frames 3 --data-dir "$tmp/keep" --load-prefs "$input"
  has "$tmp/out" "cannot read the saved data $input: it is not a regular file" "message for --load-prefs $input"
  cmp -s "$tmp/keep.db" "$tmp/keep/prefs.db" || { echo "FAIL: --load-prefs $input changed the store"; fail=1; }
done
# Scene names stay inside the assets' Scenes folder.
for name in ../../x /etc/passwd Scenes/../../x; do
  expect 2 "scene name $name" --headless --frames 1 --data-dir "$tmp/d" "$name"
  has "$tmp/out" "'$name' is not a scene name" "message for scene name $name"
done
# A damaged or missing scene or level stops the start-up with exit 3, naming the file;
# a missing start scene is not replaced by another one.
assets=$(cd "$(dirname "$0")/../../assets" && pwd)
while IFS='|' read -r what damage want; do
  rm -rf "$tmp/broken" && cp -r "$assets" "$tmp/broken"
  (cd "$tmp/broken" && eval "$damage")
  expect 3 "$what" --headless --frames 30 --assets "$tmp/broken" --data-dir "$tmp/broken-data"
  has "$tmp/out" "$want" "message for $what"
done <<'CASES'
missing start scene|rm Scenes/Start.json|golf: no scene 'Start' under
damaged game scene|echo '{"objects": [' > Scenes/Game.json|Scenes/Game.json: not valid JSON
missing level|rm Prefabs/Levels/Classic/Classic_02.json|there is no "Prefabs/Levels/Classic/Classic_02"
damaged level|head -c 100 Prefabs/Levels/Classic/Classic_05.json > cut && mv cut Prefabs/Levels/Classic/Classic_05.json|Prefabs/Levels/Classic/Classic_05.json: not valid JSON
two damaged levels, the first named|for l in Star/Star_01 Classic/Classic_05; do head -c 100 Prefabs/Levels/$l.json > cut && mv cut Prefabs/Levels/$l.json; done|Prefabs/Levels/Classic/Classic_05.json: not valid JSON
damaged image|head -c 40 Materials/Effects/DeformSwirl.png > cut && mv cut Materials/Effects/DeformSwirl.png|Materials/Effects/DeformSwirl.png: not a readable PNG or JPEG image
level with a wrong-typed field|sed -i 's/"holeSnappingStrength":16/"holeSnappingStrength":"x"/' Prefabs/Levels/Classic/Classic_01.json|The level Classic_01 cannot be built
CASES
# A store that cannot take a write is refused at open (exit 4), not discovered at the
# first save. Read-only: as root, the run is made as nobody, for whom the file is so.
expect 0 "a store to lock" --headless --frames 3 --data-dir "$tmp/ro"
chmod 0444 "$tmp/ro/prefs.db"
chmod 0755 "$tmp/ro"
chmod 0711 "$tmp"
as_user=()
[ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
"${as_user[@]}" "$golf" --headless --frames 3 --data-dir "$tmp/ro" >"$tmp/out" 2>&1
got=$?
[ $got = 4 ] || { echo "FAIL: read-only store: exit $got, wanted 4"; cat "$tmp/out"; fail=1; }
has "$tmp/out" "the file is read-only" "message for a read-only store"
chmod 0700 "$tmp"
# Locked by another writer: at open, exit 4; taken during the run, the final save fails
# (exit 8) and says what was lost.
mkfifo "$tmp/lockfeed"
lock_store() {  # lock_store STORE: holds its write lock until release_store
  sqlite3 "$1" <"$tmp/lockfeed" >"$tmp/lock.out" 2>&1 &
  holder=$!
  exec 9>"$tmp/lockfeed"
  printf '.timeout 10000\nBEGIN IMMEDIATE;\nSELECT '"'"'locked'"'"';\n' >&9
  for _ in $(seq 100); do grep -q locked "$tmp/lock.out" && return 0; sleep 0.1; done
  return 1
}
release_store() { printf 'ROLLBACK;\n' >&9; exec 9>&-; wait "$holder"; }
expect 0 "a store to share" --headless --frames 3 --data-dir "$tmp/locked"
lock_store "$tmp/locked/prefs.db" || { echo "FAIL: the test could not lock the store"; fail=1; }
expect 4 "locked store" --headless --frames 3 --data-dir "$tmp/locked"
has "$tmp/out" "another program is writing to it" "message for a locked store"
release_store
# The run must still have something to save once the lock is taken: its start-up writes are
# done within a few frames, so it wins level 1 (the recorded shot) well after that.
echo '[{"wait": 300}, {"down": [540, 1100]}, {"move": [487, 968], "frames": 10}, {"frames": 1}, {"up": true},
      {"wait": 480}]' > "$tmp/long.json"
"$golf" --data-dir "$tmp/locked" --script "$tmp/long.json" --record "$tmp/long.jsonl" >"$tmp/out" 2>&1 &
run=$!
for _ in $(seq 100); do [ -e "$tmp/long.jsonl" ] && break; sleep 0.05; done  # the store is open
lock_store "$tmp/locked/prefs.db" || { echo "FAIL: the test could not lock the store"; fail=1; }
if kill -0 "$run" 2>/dev/null; then
  wait "$run"
  got=$?
  [ $got = 8 ] || { echo "FAIL: failed final save: exit $got, wanted 8"; cat "$tmp/out"; fail=1; }
  has "$tmp/out" "the saved data could not be written at exit" "message for a failed final save"
else
  wait "$run"
  echo "skipped: failed final save (the run ended before the store could be locked)"
fi
release_store

[ $fail = 0 ] && echo "golf command line: all cases passed"
exit $fail
