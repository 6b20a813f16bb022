#!/usr/bin/env bash
# --report to a place that cannot be written: the run fails, and its one-line reason names the report path
# (not the temporary file the report is written through).
set -u
game="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
report="$dir/no-such-folder/report.json"
out=$("$game" --headless --frames 5 --data-dir "$dir/data" --report "$report" 2>&1 >/dev/null)
rc=$?
reason=$(printf '%s\n' "$out" | grep '^tiny-nations: ')
echo "exit $rc; reason: $reason"
[ "$rc" -ne 0 ] || { echo "FAIL: the run must fail"; exit 1; }
case "$reason" in
  *"'$report'"*) ;;
  *) echo "FAIL: the reason must name $report"; exit 1 ;;
esac
case "$reason" in
  *.tmp*) echo "FAIL: the reason names the temporary file"; exit 1 ;;
esac
[ -d "$dir/data/save6" ] || { echo "FAIL: the game's progress must be saved before the report"; exit 1; }
