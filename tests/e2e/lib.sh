# Shared by the end-to-end scripts: a work folder, simulated lines on
# pseudo-terminals that are stopped at the end, and the check counter.
# The caller sets $relaysim first.

work=$(mktemp -d)
pids=()
passed=0
failed=0

cleanup() {
  for p in "${pids[@]}"; do
    kill "$p" 2>/dev/null
    wait "$p" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

check() {  # check NAME STATUS
  if [[ $2 -eq 0 ]]; then
    passed=$((passed + 1))
    echo "ok: $1"
  else
    failed=$((failed + 1))
    echo "FAILED: $1"
  fi
}

start_sim() {  # start_sim NAME ARGS...: relaysim on $work/NAME
  local name=$1
  shift
  "$relaysim" --link "$work/$name" "$@" >"$work/$name.out" 2>"$work/$name.err" &
  pids+=($!)
  for _ in $(seq 200); do
    grep -q '^relaysim: ' "$work/$name.out" 2>/dev/null && return 0
    sleep 0.05
  done
  echo "relaysim $name did not start:"
  cat "$work/$name.err"
  return 1
}

finish() {
  echo "$passed passed, $failed failed"
  [[ $failed -eq 0 ]]
}
