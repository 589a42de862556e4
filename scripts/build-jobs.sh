#!/usr/bin/env bash
# Prints how many compilers a build may run at once: one per core, but no
# more than the memory now available holds at about 1 GiB each, and at
# least one.
set -euo pipefail
cores=$(nproc)
available_kib=$(awk '/^MemAvailable:/ { print $2; exit }' /proc/meminfo 2>/dev/null || true)
jobs=$cores
if [[ "$available_kib" =~ ^[0-9]+$ ]]; then
  by_memory=$((available_kib / (1024 * 1024)))
  ((by_memory < jobs)) && jobs=$by_memory
fi
((jobs < 1)) && jobs=1
echo "$jobs"
