#!/usr/bin/env bash
# Builds and runs every test: the plain build, the sanitizer build (ASan and
# UBSan), the fuzzers for a bounded time, and the real-window tests under Xvfb;
# then builds the program alone as packagers do (Release, clang), each without
# a warning. The build with Debian's flags is the Debian package's, which a
# test of the plain build makes (tests/install/package_test.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
# sway refuses to run as root: the tests run it as this unprivileged user.
if [[ $(id -u) -eq 0 ]] && ! getent passwd vantrel-test >/dev/null; then
  useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin vantrel-test
fi
jobs=$(scripts/build-jobs.sh)

echo "== lint"
scripts/lint.sh

echo "== build (RelWithDebInfo)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVWM_WERROR=ON -DVWM_BUILD_TESTS=ON -DVWM_BUILD_BENCH=ON >/dev/null
cmake --build build -j"$jobs"
echo "== tests"
(cd build && ctest --output-on-failure --no-tests=error -j"$jobs")
echo "== valgrind (one headless run end to end)"
scripts/valgrind_run.sh build

echo "== build (sanitizers)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVWM_SANITIZE=ON -DVWM_WERROR=ON -DVWM_BUILD_TESTS=ON \
  -DVWM_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
echo "== tests (sanitizers)"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure --no-tests=error -j"$jobs")

if [[ -x fuzz/run.sh ]]; then
  echo "== fuzzers"
  fuzz/run.sh "${VWM_FUZZ_SECONDS:-15}"
fi
# The program alone (no tests, no benchmarks), as a packager or a user
# builds it; warnings are errors here only.
program_build() { # DIR, then cmake's arguments
  local dir=$1
  shift
  cmake -S . -B "$dir" -DVWM_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j"$jobs" >"$dir/build.log" 2>&1 || {
    tail -n 40 "$dir/build.log" >&2
    return 1
  }
}
echo "== build the program alone: Release (-O3)"
program_build build-release -DCMAKE_BUILD_TYPE=Release
echo "== build the program alone: clang"
CC=clang CXX=clang++ program_build build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== all tests passed"
