#!/usr/bin/env bash
# The project's lint: every C++ source is formatted as the committed
# .clang-format says (`scripts/lint.sh --fix` formats them), and no include
# gets round the header fence (scripts/include_fence.py; the small tree its
# test runs it on, under tests/lint, has libraries of the same names as ours,
# so it is not read with them).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
if [[ "${1:-}" == "--fix" ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
clang-format --dry-run --Werror "${files[@]}"
echo "lint: ${#files[@]} files formatted as .clang-format says"
scripts/include_fence.py --skip tests/lint/include_fence_fixture
