#!/usr/bin/env bash
# One end-to-end headless run of VANTREL under valgrind's memcheck: the
# About box opened, pictured, closed, the tree dumped, then Exit and Yes.
# Any error or leak of ours fails it; the libraries' one-time allocations
# are suppressed (scripts/valgrind.supp).
#   scripts/valgrind_run.sh [BUILD_DIR]      (default build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf '%s\n' 'key Alt+H' 'key a' 'screenshot about.png' 'key Enter' 'dump windows.json' 'key Alt+F4' 'key y' \
  >"$work/script.txt"
status=0
(cd "$work" && VWM_DRIVER=headless VWM_SCRIPT=script.txt VWM_TRACE=trace.txt \
  valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect,possible \
  --suppressions="$root/scripts/valgrind.supp" "$build/vantrel") || status=$?
# Yes on the exit question ends VANTREL with status 1.
if [[ $status -ne 1 ]]; then
  echo "valgrind: the run ended with status $status (99: valgrind found errors), expected 1" >&2
  exit 1
fi
echo "valgrind: no errors, no leaks"
