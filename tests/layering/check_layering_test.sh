#!/usr/bin/env bash
# The layering check on small trees, one seeded include each: the folders of the real rules
# that must refuse an include refuse it, and the design's allowed ties pass.
set -u
scripts="$(cd "$(dirname "$0")/../../scripts" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# file | include | expected verdict
cases=(
  "engine/core/A.h|game/levels/LevelManager.h|refused"
  "engine/core/A.cpp|device/java/JavaObject.h|refused"
  "device/java/B.cpp|framework/json/JSONNode.h|refused"
  "framework/json/C.cpp|persistence/cache/DataCache.h|refused"
  "persistence/cache/D.cpp|analytics/center/AnalyticsCenter.h|refused"
  "analytics/center/E.cpp|monetization/channel/ChannelAdsManager.h|refused"
  "game/basics/F.h|game/levels/LevelManager.h|refused"
  "game/basics/F.cpp|shop/ShopController.h|refused"
  "game/levels/G.cpp|game/screens/MenuManager.h|refused"
  "shop/H.cpp|game/levels/LevelManager.h|refused"
  "monetization/channel/I.cpp|game/modes/GameModeManager.h|refused"
  "tests/engine/J.cpp|framework/json/JSONNode.h|refused"
  "engine/core/K.cpp|engine/reflect/Reflect.h|allowed"
  "monetization/channel/L.cpp|game/basics/InventoryManager.h|allowed"
  "monetization/channel/L.cpp|shop/ShopController.h|allowed"
  "shop/M.cpp|game/basics/GameEvents.h|allowed"
  "game/screens/N.cpp|game/levels/LevelManager.h|allowed"
  "game/ball/O.cpp|shop/ShopController.h|allowed"
  "analytics/center/P.cpp|monetization/idfa/IdfaManager.h|allowed"
  "app/Q.cpp|shop/ShopController.h|allowed"
  "engine/core/R.cpp|SomeLocal.h|allowed"
)

for c in "${cases[@]}"; do
  IFS='|' read -r file include expected <<<"$c"
  tree="$work/tree"
  rm -rf "$tree"
  mkdir -p "$tree/scripts" "$tree/$(dirname "$file")"
  cp "$scripts/check-layering" "$scripts/layering.txt" "$tree/scripts/"
  printf '#pragma once\n#include <string>\n#include "%s"\n' "$include" >"$tree/$file"
  output=$(bash "$tree/scripts/check-layering" 2>&1)
  status=$?
  verdict=allowed
  [ $status -ne 0 ] && verdict=refused
  if [ "$verdict" != "$expected" ]; then
    echo "FAIL: $file including $include was $verdict, expected $expected"
    echo "$output"
    failures=$((failures + 1))
  elif [ "$verdict" = refused ] && ! grep -qF "$include" <<<"$output"; then
    echo "FAIL: $file including $include was refused without naming the include"
    failures=$((failures + 1))
  fi
done

# A rule naming an unknown list is a broken rules file, not a pass.
tree="$work/tree"
rm -rf "$tree"
mkdir -p "$tree/scripts"
cp "$scripts/check-layering" "$tree/scripts/"
printf 'engine:\ngame/basics: $nowhere\n' >"$tree/scripts/layering.txt"
if bash "$tree/scripts/check-layering" >/dev/null 2>&1; then
  echo "FAIL: a rules file with an unknown list passed"
  failures=$((failures + 1))
fi

[ $failures -eq 0 ] && echo "check-layering: ${#cases[@]} seeded includes judged as expected"
exit $((failures > 0))
