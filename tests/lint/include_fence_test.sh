#!/usr/bin/env bash
# The include-fence check on a small tree that keeps to the fence, and on
# copies of it, each with one include that gets round the fence: every one
# must be refused, by file, line and the library it reaches.
# Usage: include_fence_test.sh CHECK FIXTURE accepts|refuses
set -uo pipefail
check=$1 fixture=$2 mode=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/lint_cases.sh"

if [[ $mode == accepts ]]; then
  out=$(python3 "$check" --root "$fixture" 2>&1) || { echo "refused a tree that keeps to the fence:"; echo "$out"; exit 1; }
  [[ $out == "include fence: 17 files include only what their library links" ]] || { echo "unexpected: $out"; exit 1; }
  echo "accepted: $out"
  exit 0
fi

# file | include added as its first line | what the check must say
cases=(
  'platform/gfx/painter.cpp|#include "../core/window_extra.h"|platform/gfx/painter.cpp:1: #include "../core/window_extra.h": a path through '\''..'\'' gets round the header fence; name the header by its path under platform/'
  'tools/vrc/main.cpp|#include <../platform/core/window.h>|tools/vrc/main.cpp:1: #include <../platform/core/window.h>: a path through '\''..'\'' gets round the header fence; name the header by its path under platform/'
  'platform/gfx/painter.cpp|#include "core/window.h"|platform/gfx/painter.cpp:1: #include "core/window.h": a header of vwm_core, which vwm_gfx does not link'
  'platform/base/geometry.h|#include "gfx/painter.h"|platform/base/geometry.h:1: #include "gfx/painter.h": a header of vwm_gfx, which vwm_base does not link'
  'platform/drivers/headless_driver.cpp|#include "sdl_driver.h"|platform/drivers/headless_driver.cpp:1: #include "sdl_driver.h": a header of vwm_driver_sdl, which vwm_driver_headless does not link'
  'platform/drivers/sdl_module.cpp|#include "drivers/headless_driver.h"|platform/drivers/sdl_module.cpp:1: #include "drivers/headless_driver.h": a header of vwm_driver_headless, which libvantrel-sdl does not link'
  'tools/vrc/compiler.cpp|#include "icon_png.h"|tools/vrc/compiler.cpp:1: #include "icon_png.h": a header of vrc_icon_png, which vrc_compiler does not link'
  'tools/vrc/main.cpp|#include "gfx/painter.h"|tools/vrc/main.cpp:1: #include "gfx/painter.h": a header of vwm_gfx, which vrc does not link'
)
failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r file include expected <<<"$c"
  fresh_tree "$fixture"
  { echo "$include"; cat "$fixture/$file"; } >"$work/tree/$file"
  refuses "$include in $file" "$expected" || failed=1
done
exit $failed
