#!/usr/bin/env bash
# Builds VANTREL and runs it in a window (or headless, with VWM_DRIVER=headless).
# The build says what it does in one line; the compiler's output goes to
# build/build.log and is shown only when the build fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
log=build/build.log
if [[ -x build/vantrel ]]; then
  echo "vantrel: building…"
else
  echo "vantrel: building (about a minute the first time)…"
fi
mkdir -p build
if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVWM_BUILD_TESTS=OFF -DVWM_BUILD_BENCH=OFF &&
  cmake --build build -j"$(scripts/build-jobs.sh)" --target vantrel; } >"$log" 2>&1; then
  echo "vantrel: the build failed; the end of $log:" >&2
  tail -n 40 "$log" >&2
  exit 1
fi
exec build/vantrel "$@"
