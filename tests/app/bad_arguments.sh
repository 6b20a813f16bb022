#!/usr/bin/env bash
# Bad arguments end the program before it starts: exit code 2 and exactly one line on stderr, naming the option.
set -u
game="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
check() {
  local option="$1"; shift
  "$game" "$@" --data-dir "$dir/data" >/dev/null 2>"$dir/err"
  local rc=$? lines
  lines=$(wc -l <"$dir/err")
  if [ "$rc" -ne 2 ] || [ "$lines" -ne 1 ] || ! grep -qF -- "$option" "$dir/err"; then
    echo "FAIL: $* -> exit $rc, stderr: $(cat "$dir/err")"
    failed=1
  fi
}
check --dt --headless --dt 1e-9 --seconds 1
check --remote-config --headless --remote-config --frames 5
check --frames --headless --frames 5 --frames 6
check --seconds --headless --seconds ' 5'
[ -e "$dir/data" ] && { echo "FAIL: a refused command line created the data folder"; failed=1; }
[ -e ./--frames ] && { echo "FAIL: a file named --frames was read or made"; failed=1; }
exit $failed
