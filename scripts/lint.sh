#!/usr/bin/env bash
# The project's lint: every C++ source is formatted as the committed
# .clang-format says (`scripts/lint.sh --fix` formats them), no include
# gets round the header fence (scripts/include_fence.py), and the documents
# name only files, folders and libraries the tree has and name every library
# and folder of platform/ (scripts/docs_paths.py). The small trees the two
# checks' tests run them on, under tests/lint, have libraries and files of
# the same names as ours, so they are not read with them. Tests start
# programs through tests/support/child_process.h with argument vectors,
# never through a shell (std::system, popen), whose waits have no bound;
# only the installation's checks run whole command lines, on purpose.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
if [[ "${1:-}" == "--fix" ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
clang-format --dry-run --Werror "${files[@]}"
echo "lint: ${#files[@]} files formatted as .clang-format says"
fixtures=(--skip tests/lint/include_fence_fixture --skip tests/lint/docs_paths_fixture)
scripts/include_fence.py "${fixtures[@]}"
scripts/docs_paths.py "${fixtures[@]}"
if shell_calls=$(git grep --untracked -nE '(std::system|popen)\(' -- 'tests/*.cpp' 'tests/*.h' \
  ':!tests/install/shell_command.cpp'); then
  echo "lint: tests start programs through tests/support/child_process.h, not a shell:" >&2
  echo "$shell_calls" >&2
  exit 1
fi
echo "shell calls: tests start programs only through tests/support/child_process.h"
