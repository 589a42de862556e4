# What the lint checks' own tests share (sourced): a fresh copy of the
# fixture tree to break one way, and the check run on it, which must refuse
# it with status 1, saying first what was broken and then its summary line.
# Needs $check (the check's script) and $work (a scratch folder).

fresh_tree() {  # fresh_tree FIXTURE: $work/tree, a copy of it
  rm -rf "$work/tree" && cp -r "$1" "$work/tree"
}

refuses() {  # refuses WHAT EXPECTED: the check on $work/tree says EXPECTED first
  local out status first
  out=$(python3 "$check" --root "$work/tree" 2>&1)
  status=$?
  first=$(head -n1 <<<"$out")
  if [[ $status -ne 1 || $first != "$2" || $(wc -l <<<"$out") -ne 2 ]]; then
    echo "FAILED: $1: status $status, said:"
    echo "$out"
    echo "expected:"
    echo "$2"
    return 1
  fi
  echo "refused: $first"
}
