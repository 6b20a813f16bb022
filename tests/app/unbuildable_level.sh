#!/usr/bin/env bash
# A level whose outline yields no navmesh is bad content: the run ends at once with exit code 1 and one line
# naming the level, instead of waiting for the map area for ever.
set -u
game="$1"
assets="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp -rL "$assets" "$dir/assets"
# Ireland as a speck of land far thinner than a person: nothing walkable is left of it.
cat >"$dir/assets/levels/ie.json" <<'LEVEL'
{ "id": "ie", "name": "Ireland",
  "bounds": { "minX": -340.0, "minZ": -350.0, "maxX": -339.9, "maxZ": -349.9 },
  "polygons": [ { "outer": [[-340.0, -350.0], [-339.9, -350.0], [-339.95, -349.9]], "holes": [], "triangles": [0, 1, 2] } ],
  "borders": [] }
LEVEL
TN_ASSETS_DIR="$dir/assets" timeout 120 "$game" --headless --seconds 100000 --data-dir "$dir/data" \
  --report "$dir/report.json" >/dev/null 2>"$dir/err"
rc=$?
reasons=$(grep -c '^tiny-nations: ' "$dir/err")
reason=$(grep '^tiny-nations: ' "$dir/err")
echo "exit $rc; reason: $reason"
[ "$rc" -eq 1 ] || { echo "FAIL: exit code $rc, not 1"; exit 1; }
[ "$reasons" -eq 1 ] || { echo "FAIL: $reasons reason lines, not one"; exit 1; }
case "$reason" in
  *'"ie"'*) ;;
  *) echo "FAIL: the reason must name the level ie"; exit 1 ;;
esac
grep -q '"frames": 1,' "$dir/report.json" || { echo "FAIL: the run went on past its first frame"; exit 1; }
