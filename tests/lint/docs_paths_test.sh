#!/usr/bin/env bash
# The documents' path check on a small tree whose documents name only what it
# has (and prose that looks like paths), and on copies of it, each with one
# name the tree lacks: every one must be refused, by document, line and name.
# Usage: docs_paths_test.sh CHECK FIXTURE accepts|refuses
set -uo pipefail
check=$1 fixture=$2 mode=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [[ $mode == accepts ]]; then
  out=$(python3 "$check" --root "$fixture" 2>&1) || { echo "refused a tree whose documents are true:"; echo "$out"; exit 1; }
  [[ $out == "docs paths: 3 documents name only what the tree has" ]] || { echo "unexpected: $out"; exit 1; }
  echo "accepted: $out"
  exit 0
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
  'platform/core/CMakeLists.txt|add_library(vwm_core_extra STATIC window.cpp)|docs/architecture.md: library vwm_core_extra (platform/core/CMakeLists.txt) is not named'
  'platform/gfx/painter.h|#pragma once|docs/architecture.md: folder platform/gfx/ is not named'
)
failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r file added expected <<<"$c"
  rm -rf "$work/tree" && cp -r "$fixture" "$work/tree"
  mkdir -p "$(dirname "$work/tree/$file")"
  line=$(($(cat "$work/tree/$file" 2>/dev/null | wc -l) + 1))
  echo "$added" >>"$work/tree/$file"
  expected=${expected//\{LINE\}/$line}
  out=$(python3 "$check" --root "$work/tree" 2>&1)
  status=$?
  first=$(head -n1 <<<"$out")
  if [[ $status -ne 1 || $first != "$expected" || $(wc -l <<<"$out") -ne 2 ]]; then
    echo "FAILED: $added in $file: status $status, said:"
    echo "$out"
    echo "expected:"
    echo "$expected"
    failed=1
  else
    echo "refused: $first"
  fi
done
exit $failed
