#!/usr/bin/env bash
# Builds VANTREL and runs it in a window (or headless, with VWM_DRIVER=headless).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVWM_BUILD_TESTS=OFF -DVWM_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target vantrel
exec build/vantrel
