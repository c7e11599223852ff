#!/usr/bin/env bash
# Peak resident memory of a scripted run that wins level 1: the recorded winning drag of
# Classic_01 from tests/e2e/solutions.json, played on the fixed clock (null renderer) the
# way tests/e2e/ScriptedRunTests.cpp plays it. Prints each run's maximum RSS and the median.
#   bench/peak_rss.sh [path/to/golf] [runs]      (defaults: build-release/app/golf, 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
golf=${1:-$root/build-release/app/golf}
runs=${2:-5}
[ -x "$golf" ] || { echo "no golf program at $golf (make release)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (GNU time)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 - "$root/tests/e2e/solutions.json" > "$tmp/win.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))["Classic_01"]
print(json.dumps([{"wait": 3}, {"down": s["from"]}, {"move": s["to"], "frames": s.get("frames", 10)},
                  {"frames": 1}, {"up": True}, {"wait": 6.5}]))
PY
kbs=()
for i in $(seq "$runs"); do
  rm -rf "$tmp/data"
  /usr/bin/time -f "%M" -o "$tmp/rss" "$golf" --script "$tmp/win.json" --seed 11 --data-dir "$tmp/data" \
    --record "$tmp/run.jsonl" > "$tmp/out" 2>&1
  grep -q "OnLevelClear" "$tmp/run.jsonl" || { echo "run $i did not win the level" >&2; cat "$tmp/out" >&2; exit 1; }
  kb=$(tail -n 1 "$tmp/rss")
  kbs+=("$kb")
  echo "run $i: peak RSS $(awk -v k="$kb" 'BEGIN {printf "%.1f", k / 1024}') MiB ($kb kB)"
done
median=$(printf '%s\n' "${kbs[@]}" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : int((a[NR / 2] + a[NR / 2 + 1]) / 2)}')
echo "median of $runs: peak RSS $(awk -v k="$median" 'BEGIN {printf "%.1f", k / 1024}') MiB ($median kB)"
