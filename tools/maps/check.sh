#!/usr/bin/env bash
# Regenerates the level outlines into a temporary folder and compares them byte for byte with the
# committed assets/levels, then checks the committed files' geometry. Exit 0 only when both pass.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
levels="$(cd "$here/../../assets/levels" && pwd)"

if ! command -v node >/dev/null 2>&1; then
  echo "check.sh: node is not installed" >&2
  exit 2
fi
if [ ! -d "$here/node_modules" ]; then
  (cd "$here" && npm ci --no-audit --no-fund)
fi

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
node "$here/build_levels.js" --out "$tmp" --quiet

status=0
for f in "$tmp"/*; do
  name="$(basename "$f")"
  if [ ! -f "$levels/$name" ]; then
    echo "missing in assets/levels: $name"
    status=1
  elif ! cmp -s "$f" "$levels/$name"; then
    first="$(cmp "$levels/$name" "$f" 2>/dev/null | head -n 1 || true)"
    echo "differs: $name ($(stat -c %s "$levels/$name") bytes committed, $(stat -c %s "$f") regenerated," \
      "first difference at ${first##*differ: })"
    status=1
  fi
done
for f in "$levels"/*; do
  name="$(basename "$f")"
  if [ ! -e "$tmp/$name" ]; then
    echo "not produced by the tool: assets/levels/$name"
    status=1
  fi
done
if [ "$status" -ne 0 ]; then
  echo "assets/levels is out of date: run 'node tools/maps/build_levels.js' and review the result"
  exit 1
fi
echo "assets/levels matches the tool's output"

node "$here/validate.js" "$levels"
