#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time:
#   fuzz/run.sh SECONDS      (seconds per target, default 20)
# The committed regression inputs (fuzz/regressions/<target>/) run first;
# then fuzzing starts from the committed corpus (fuzz/corpus/<target>/, the
# compiler's own output). Exits non-zero when any target crashes; crashing
# inputs are left in the build's fuzz/artifacts/ to be added as regressions.
set -euo pipefail

seconds="${1:-20}"
case "$seconds" in
  ''|*[!0-9]*) echo "usage: $0 SECONDS" >&2; exit 2 ;;
esac

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VWM_FUZZ_BUILD_DIR:-$root/build-fuzz}"
targets=(menu dialog pointer container script input_script settings)

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is needed" >&2
  exit 1
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DVWM_FUZZ=ON -DVWM_SANITIZE=ON \
  -DVWM_BUILD_TESTS=OFF -DVWM_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz_all -j "$(nproc)"

status=0
mkdir -p "$build/fuzz/artifacts"
for target in "${targets[@]}"; do
  exe="$build/fuzz/fuzz_$target"
  regressions=("$root/fuzz/regressions/$target"/*)
  if [ -e "${regressions[0]}" ]; then
    echo "== $target: ${#regressions[@]} regression inputs"
    if ! "$exe" "${regressions[@]}" >"$build/fuzz/$target-regressions.log" 2>&1; then
      echo "fuzz: $target crashed on a regression input, see $build/fuzz/$target-regressions.log" >&2
      status=1
      continue
    fi
  fi
  work="$build/fuzz/corpus/$target"
  mkdir -p "$work"
  echo "== $target: fuzzing for $seconds s"
  # A fixed seed keeps a test run repeatable; VWM_FUZZ_SEED=0 picks a random one.
  if ! "$exe" -max_total_time="$seconds" -seed="${VWM_FUZZ_SEED:-1}" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build/fuzz/artifacts/$target-" \
      "$work" "$root/fuzz/corpus/$target" >"$build/fuzz/$target.log" 2>&1; then
    echo "fuzz: $target crashed, see $build/fuzz/$target.log and $build/fuzz/artifacts/" >&2
    status=1
  fi
done
exit $status
