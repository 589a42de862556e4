#!/usr/bin/env bash
# The documents' path check on a small tree whose documents name only what it
# has (and prose that looks like paths), and on copies of it, each with one
# name the tree lacks: every one must be refused, by document, line and
# name. A source file the notes do not name at all is no fault.
# Usage: docs_paths_test.sh CHECK FIXTURE accepts|refuses
set -uo pipefail
check=$1 fixture=$2 mode=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/lint_cases.sh"

accepts() {  # accepts ROOT WHAT
  local out
  out=$(python3 "$check" --root "$1" 2>&1) || { echo "refused $2:"; echo "$out"; return 1; }
  [[ $out == "docs paths: 3 documents name only what the tree has" ]] || { echo "unexpected for $2: $out"; return 1; }
  echo "accepted $2"
}

if [[ $mode == accepts ]]; then
  accepts "$fixture" "the tree whose documents are true" || exit 1
  # A new library, folder and source file the notes leave out.
  fresh_tree "$fixture"
  mkdir -p "$work/tree/platform/gfx"
  echo '#pragma once' >"$work/tree/platform/gfx/glyph.h"
  echo 'add_library(vwm_gfx STATIC glyph.cpp)' >"$work/tree/platform/gfx/CMakeLists.txt"
  accepts "$work/tree" "a library, folder and header the notes do not name"
  exit
fi

# file | line appended to it | what the check must say ({LINE}: the appended line's number)
cases=(
  'README.md|See `scripts/gone.sh`.|README.md:{LINE}: `scripts/gone.sh`: no scripts/gone.sh from the root'
  'README.md|Run `scripts/gone.sh --fix`.|README.md:{LINE}: `scripts/gone.sh --fix`: no scripts/gone.sh from the root'
  'README.md|The pictures are in `tests/*/reference/`.|README.md:{LINE}: `tests/*/reference/`: no tests/*/reference/ from the root'
  'README.md|![Gone](images/gone.png)|README.md:{LINE}: `images/gone.png`: no images/gone.png anywhere in the tree'
  'docs/architecture.md|It is `gone.h`.|docs/architecture.md:{LINE}: `gone.h`: no gone.h anywhere in the tree'
  'docs/architecture.md|It is `core/gone.h`.|docs/architecture.md:{LINE}: `core/gone.h`: no core/gone.h anywhere in the tree'
  'docs/architecture.md|It is in `drivers/wayland/`.|docs/architecture.md:{LINE}: `drivers/wayland/`: no drivers/wayland/ anywhere in the tree'
  'docs/architecture.md|- `x11_gone` / `x11_geometry`: gone.|docs/architecture.md:{LINE}: `x11_gone`: no module (file) of that name in the tree'
  'bench/README.md|- `bench/gone/run.sh [BUILD_DIR]`: gone.|bench/README.md:{LINE}: `bench/gone/run.sh [BUILD_DIR]`: no bench/gone/run.sh from the root'
)
failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r file added expected <<<"$c"
  fresh_tree "$fixture"
  mkdir -p "$(dirname "$work/tree/$file")"
  line=$(($(cat "$work/tree/$file" 2>/dev/null | wc -l) + 1))
  echo "$added" >>"$work/tree/$file"
  refuses "$added in $file" "${expected//\{LINE\}/$line}" || failed=1
done
exit $failed
