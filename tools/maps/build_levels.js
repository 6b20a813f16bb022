#!/usr/bin/env node
// Builds the level outlines (assets/levels/<id>.json and index.json) from the Natural Earth
// 1:50m countries of world-atlas. Every country is projected with one equal-area projection and
// one scale, and the whole map is moved by one translation, so neighbouring levels meet on screen.
// Arcs of the topology are simplified once and shared, so two neighbours keep identical borders.

import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { transform } from 'topojson-client';
import simplify from 'simplify-js';
import earcut from 'earcut';
import { ringArea, findRingProblems, boundsOf } from './geometry.js';

const require = createRequire(import.meta.url);
const here = path.dirname(fileURLToPath(import.meta.url));

// Lambert azimuthal equal-area on a sphere, centred on central Europe.
const CENTRE_LON = 10;
const CENTRE_LAT = 52;
const EARTH_RADIUS_KM = 6371.0088;
const KM_PER_UNIT = 6;

const SIMPLIFY_TOLERANCE = 0.5;      // units, Douglas-Peucker on every arc
const MIN_PART_AREA = 25;            // square units; smaller parts without a land border go
const MAX_PART_DISTANCE_KM = 400;    // parts farther from the main land go (overseas territories)
const MAX_LEVEL_SIDE = 190;          // a level must fit the 20 x 20 grid of 10-unit cells
const TRANSLATION_STEP = 10;         // the common translation is a multiple of this
const TRANSLATION_MARGIN = 10;       // every level ends at least this far below x = 0 and z = 0
const DECIMALS = 3;

// Levels in play order: each one borders or lies near the one before.
const LEVELS = [
  { id: 'uk', name: 'United Kingdom' },
  { id: 'ie', name: 'Ireland' },
  { id: 'fr', name: 'France' },
  { id: 'be', name: 'Belgium' },
  { id: 'nl', name: 'Netherlands' },
  { id: 'dk', name: 'Denmark' },
  { id: 'de', name: 'Germany' },
  { id: 'ch', name: 'Switzerland' },
  { id: 'at', name: 'Austria' },
  { id: 'it', name: 'Italy' },
];

// ISO 3166-1 numeric (the atlas ids) to our ids: alpha-2 in lower case, except the United Kingdom,
// which is "uk" everywhere in the game. Countries missing here are named from the atlas.
const IDS = {
  '008': 'al', '020': 'ad', '040': 'at', '056': 'be', '070': 'ba', '076': 'br', '100': 'bg',
  '112': 'by', '191': 'hr', '203': 'cz', '208': 'dk', '233': 'ee', '246': 'fi', '250': 'fr',
  '276': 'de', '292': 'gi', '300': 'gr', '348': 'hu', '352': 'is', '372': 'ie', '380': 'it',
  '428': 'lv', '438': 'li', '440': 'lt', '442': 'lu', '492': 'mc', '499': 'me', '504': 'ma',
  '528': 'nl', '578': 'no', '616': 'pl', '620': 'pt', '642': 'ro', '643': 'ru', '674': 'sm',
  '688': 'rs', '703': 'sk', '705': 'si', '724': 'es', '740': 'sr', '752': 'se', '756': 'ch',
  '804': 'ua', '807': 'mk', '826': 'uk', '831': 'gg', '832': 'je', '833': 'im', '336': 'va',
};

function fail(message) {
  process.stderr.write(`build_levels: ${message}\n`);
  process.exit(1);
}

function parseArgs(argv) {
  let out = path.resolve(here, '../../assets/levels');
  let quiet = false;
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    if (arg === '--out') {
      if (i + 1 >= argv.length) fail('--out needs a folder');
      out = path.resolve(argv[++i]);
    } else if (arg === '--quiet') {
      quiet = true;
    } else if (arg === '--help' || arg === '-h') {
      process.stdout.write('usage: node build_levels.js [--out DIR] [--quiet]\n' +
        '  --out DIR  folder for <id>.json and index.json (default: ../../assets/levels)\n' +
        '  --quiet    print nothing but errors\n');
      process.exit(0);
    } else {
      fail(`unknown argument "${arg}" (try --help)`);
    }
  }
  return { out, quiet };
}

function countryId(geometry) {
  if (geometry.id !== undefined && IDS[geometry.id]) return IDS[geometry.id];
  return geometry.properties.name.toLowerCase().replace(/ /g, '-');
}

const toRad = Math.PI / 180;
const sinLat0 = Math.sin(CENTRE_LAT * toRad);
const cosLat0 = Math.cos(CENTRE_LAT * toRad);

// Returns [x, z] in units: x east, z south.
function project(lon, lat) {
  const lam = (lon - CENTRE_LON) * toRad;
  const phi = lat * toRad;
  const cosPhi = Math.cos(phi);
  const cosLam = Math.cos(lam);
  const denom = 1 + sinLat0 * Math.sin(phi) + cosLat0 * cosPhi * cosLam;
  if (denom < 1e-9) fail(`point ${lon},${lat} is at the antipode of the projection centre`);
  const k = Math.sqrt(2 / denom);
  const x = EARTH_RADIUS_KM * k * cosPhi * Math.sin(lam);
  const y = EARTH_RADIUS_KM * k * (cosLat0 * Math.sin(phi) - sinLat0 * cosPhi * cosLam);
  return [x / KM_PER_UNIT, -y / KM_PER_UNIT];
}

const scale = 10 ** DECIMALS;
const round = (v) => Math.round(v * scale) / scale;

const ATLAS_VERSION = '2.0.2';

function loadTopology() {
  const version = require('world-atlas/package.json').version;
  if (version !== ATLAS_VERSION) {
    fail(`world-atlas ${version} is installed, the levels are made from ${ATLAS_VERSION}: run npm ci`);
  }
  const file = require.resolve('world-atlas/countries-50m.json');
  const topology = JSON.parse(fs.readFileSync(file, 'utf8'));
  if (!topology.objects || !topology.objects.countries) fail(`${file} has no "countries" object`);
  return topology;
}

// Which countries use each arc: arc index -> list of geometry indices (a shared arc has two).
function arcUsers(topology) {
  const users = new Map();
  const geometries = topology.objects.countries.geometries;
  geometries.forEach((g, gi) => {
    for (const polygon of polygonsOf(g)) {
      for (const ring of polygon) {
        for (const ref of ring) {
          const a = ref < 0 ? ~ref : ref;
          if (!users.has(a)) users.set(a, []);
          const list = users.get(a);
          if (!list.includes(gi)) list.push(gi);
        }
      }
    }
  });
  return users;
}

function polygonsOf(geometry) {
  if (geometry.type === 'Polygon') return [geometry.arcs];
  if (geometry.type === 'MultiPolygon') return geometry.arcs;
  return [];
}

// Projects and simplifies the arcs, shifted by (tx, tz) and rounded, so that every ring built from
// them holds exactly the coordinates that are written out.
function prepareArcs(topology, arcIds, tx, tz) {
  const prepared = new Map();
  for (const a of arcIds) {
    const decode = transform(topology.transform);
    const pts = topology.arcs[a].map((p, i) => {
      const lonLat = decode(p, i);
      const [x, z] = project(lonLat[0], lonLat[1]);
      return { x, y: z };
    });
    const simple = simplify(pts, SIMPLIFY_TOLERANCE, true);
    const out = [];
    for (const p of simple) {
      const q = [round(p.x + tx), round(p.y + tz)];
      const last = out[out.length - 1];
      if (!last || last[0] !== q[0] || last[1] !== q[1]) out.push(q);
    }
    prepared.set(a, out);
  }
  return prepared;
}

// A ring as a sequence of arc pieces; each piece knows who else uses its arc.
function buildRing(refs, arcs, users, self) {
  const pieces = refs.map((ref) => {
    const a = ref < 0 ? ~ref : ref;
    const pts = ref < 0 ? arcs.get(a).slice().reverse() : arcs.get(a);
    const others = users.get(a).filter((g) => g !== self);
    return { arc: a, pts, neighbour: others.length > 0 ? others[0] : null };
  });
  return pieces;
}

function ringPoints(pieces) {
  const pts = [];
  for (const piece of pieces) {
    for (let i = pts.length === 0 ? 0 : 1; i < piece.pts.length; i++) pts.push(piece.pts[i]);
  }
  if (pts.length > 1) {
    const a = pts[0];
    const b = pts[pts.length - 1];
    if (a[0] === b[0] && a[1] === b[1]) pts.pop();
  }
  return pts;
}

function reversePieces(pieces) {
  return pieces.slice().reverse().map((p) => ({ ...p, pts: p.pts.slice().reverse() }));
}

// Starts an outer ring where a land border begins after a coastline, so that no border run of a
// coastal ring wraps past the ring's end; a fully landlocked ring starts where the neighbour changes.
function rotateToRunStart(pieces) {
  const n = pieces.length;
  const key = (p) => (p.neighbour === null ? -1 : p.neighbour);
  const startAt = (i) => pieces.slice(i).concat(pieces.slice(0, i));
  if (pieces.every((p) => p.neighbour === null)) return pieces;
  for (let i = 0; i < n; i++) {
    if (pieces[i].neighbour !== null && pieces[(i + n - 1) % n].neighbour === null) return startAt(i);
  }
  for (let i = 0; i < n; i++) {
    if (key(pieces[i]) !== key(pieces[(i + n - 1) % n])) return startAt(i);
  }
  return pieces;
}

// Consecutive pieces shared with the same neighbour form one run of outer vertices from..to
// (inclusive, along the ring; to < from means the run passes the ring's last vertex).
function borderRuns(pieces, vertexCount, neighbourId) {
  const runs = [];
  let index = 0;
  for (const piece of pieces) {
    const from = index;
    index += piece.pts.length - 1;
    const to = index % vertexCount;
    if (piece.neighbour === null) continue;
    const id = neighbourId(piece.neighbour);
    const last = runs[runs.length - 1];
    if (last && last.neighbour === id && last.to === from) last.to = to;
    else runs.push({ neighbour: id, from, to });
  }
  return runs;
}

function distanceToSegmentSq(p, a, b) {
  const dx = b[0] - a[0];
  const dz = b[1] - a[1];
  let t = dx === 0 && dz === 0 ? 0 : ((p[0] - a[0]) * dx + (p[1] - a[1]) * dz) / (dx * dx + dz * dz);
  t = Math.max(0, Math.min(1, t));
  const ex = a[0] + t * dx - p[0];
  const ez = a[1] + t * dz - p[1];
  return ex * ex + ez * ez;
}

// Smallest distance between two rings (they do not cross, so a vertex is always closest to one).
function ringDistance(r1, r2) {
  let best = Infinity;
  const pass = (pts, ring) => {
    for (const p of pts) {
      for (let i = 0; i < ring.length; i++) {
        const d = distanceToSegmentSq(p, ring[i], ring[(i + 1) % ring.length]);
        if (d < best) best = d;
      }
    }
  };
  pass(r1, r2);
  pass(r2, r1);
  return Math.sqrt(best);
}

function buildLevel(level, geometryIndex, topology, arcs, users, neighbourId) {
  const geometry = topology.objects.countries.geometries[geometryIndex];
  const log = [];
  const parts = polygonsOf(geometry).map((rings, partIndex) => {
    let outer = buildRing(rings[0], arcs, users, geometryIndex);
    const holes = [];
    for (const refs of rings.slice(1)) {
      const hole = buildRing(refs, arcs, users, geometryIndex);
      if (hole.every((p) => p.neighbour !== null)) {
        const who = [...new Set(hole.map((p) => neighbourId(p.neighbour)))].join(', ');
        log.push(`filled hole of ${who} territory in part ${partIndex}`);
      } else {
        holes.push(hole);
      }
    }
    const outerPts = ringPoints(outer);
    return {
      source: partIndex,
      outer,
      holes,
      area: Math.abs(ringArea(outerPts)) - holes.reduce((s, h) => s + Math.abs(ringArea(ringPoints(h))), 0),
      landBorder: outer.some((p) => p.neighbour !== null),
      outerPts,
    };
  });

  const valid = parts.filter((p) => {
    if (p.outerPts.length >= 3 && Math.abs(ringArea(p.outerPts)) > 0) return true;
    log.push(`dropped part ${p.source}: collapsed to nothing when simplified`);
    return false;
  });
  if (valid.length === 0) fail(`${level.id} (${level.name}): no outline left after simplification`);
  const main = valid.reduce((best, p) => (p.area > best.area ? p : best));
  const kept = [];
  for (const p of valid) {
    if (p !== main) {
      const km = ringDistance(p.outerPts, main.outerPts) * KM_PER_UNIT;
      if (km > MAX_PART_DISTANCE_KM) {
        const border = p.landBorder ? ' (its land border does not keep it)' : '';
        log.push(`dropped part ${p.source}: ${Math.round(km)} km from the main land${border}`);
        continue;
      }
      if (p.area < MIN_PART_AREA && !p.landBorder) {
        log.push(`dropped part ${p.source}: ${p.area.toFixed(1)} square units`);
        continue;
      }
    }
    kept.push(p);
  }
  kept.sort((a, b) => b.area - a.area || a.source - b.source);

  const polygons = [];
  const borders = [];
  kept.forEach((part, polygonIndex) => {
    let outer = part.outer;
    if (ringArea(ringPoints(outer)) > 0) outer = reversePieces(outer);
    outer = rotateToRunStart(outer);
    const outerPts = ringPoints(outer);
    const holes = part.holes.map((h) => {
      const pts = ringPoints(h);
      return ringArea(pts) < 0 ? pts.slice().reverse() : pts;
    });
    const problems = findRingProblems([outerPts, ...holes]);
    if (problems.length > 0) {
      fail(`${level.id} (${level.name}): outline of part ${part.source} is not simple after ` +
        `simplification: ${problems.slice(0, 3).join('; ')}`);
    }
    const flat = [];
    const holeIndices = [];
    for (const p of outerPts) flat.push(p[0], p[1]);
    for (const h of holes) {
      holeIndices.push(flat.length / 2);
      for (const p of h) flat.push(p[0], p[1]);
    }
    const triangles = earcut(flat, holeIndices, 2);
    if (triangles.length === 0) fail(`${level.id} (${level.name}): part ${part.source} did not triangulate`);
    polygons.push({ outer: outerPts, holes, triangles });
    for (const run of borderRuns(outer, outerPts.length, neighbourId)) {
      borders.push({ neighbour: run.neighbour, polygon: polygonIndex, from: run.from, to: run.to });
    }
  });

  // Rings of different parts must not cross either (they may touch at a point).
  const allRings = polygons.flatMap((p) => [p.outer, ...p.holes]);
  const crossings = findRingProblems(allRings, { allowTouch: true });
  if (crossings.length > 0) {
    fail(`${level.id} (${level.name}): parts cross each other: ${crossings.slice(0, 3).join('; ')}`);
  }

  const bounds = boundsOf(polygons.map((p) => p.outer));
  return { id: level.id, name: level.name, bounds, polygons, borders, log };
}

function num(v) {
  const r = round(v);
  return Object.is(r, -0) ? '0' : String(r);
}

function pointList(pts) {
  return '[' + pts.map((p) => `[${num(p[0])},${num(p[1])}]`).join(',') + ']';
}

function serialise(level) {
  const b = level.bounds;
  const lines = [];
  lines.push('{');
  lines.push(`  "id": ${JSON.stringify(level.id)},`);
  lines.push(`  "name": ${JSON.stringify(level.name)},`);
  lines.push(`  "bounds": { "minX": ${num(b.minX)}, "minZ": ${num(b.minZ)}, ` +
    `"maxX": ${num(b.maxX)}, "maxZ": ${num(b.maxZ)} },`);
  lines.push('  "polygons": [');
  level.polygons.forEach((p, i) => {
    const sep = i + 1 < level.polygons.length ? ',' : '';
    lines.push('    {');
    lines.push(`      "outer": ${pointList(p.outer)},`);
    lines.push(`      "holes": [${p.holes.map(pointList).join(',')}],`);
    lines.push(`      "triangles": [${p.triangles.join(',')}]`);
    lines.push(`    }${sep}`);
  });
  lines.push('  ],');
  lines.push('  "borders": [');
  level.borders.forEach((r, i) => {
    const sep = i + 1 < level.borders.length ? ',' : '';
    lines.push(`    { "neighbour": ${JSON.stringify(r.neighbour)}, "polygon": ${r.polygon}, ` +
      `"from": ${r.from}, "to": ${r.to} }${sep}`);
  });
  lines.push('  ]');
  lines.push('}');
  return lines.join('\n') + '\n';
}

function buildAll(topology, geometryIndexOf, users, neighbourId, tx, tz) {
  const arcIds = new Set();
  for (const level of LEVELS) {
    for (const polygon of polygonsOf(topology.objects.countries.geometries[geometryIndexOf[level.id]])) {
      for (const ring of polygon) for (const ref of ring) arcIds.add(ref < 0 ? ~ref : ref);
    }
  }
  const arcs = prepareArcs(topology, [...arcIds].sort((a, b) => a - b), tx, tz);
  return LEVELS.map((level) => buildLevel(level, geometryIndexOf[level.id], topology, arcs, users, neighbourId));
}

function main() {
  const { out, quiet } = parseArgs(process.argv.slice(2));
  const topology = loadTopology();
  const geometries = topology.objects.countries.geometries;
  const users = arcUsers(topology);
  const neighbourId = (gi) => countryId(geometries[gi]);

  const geometryIndexOf = {};
  geometries.forEach((g, gi) => {
    const id = countryId(g);
    if (geometryIndexOf[id] !== undefined) fail(`two atlas countries map to the id "${id}"`);
    geometryIndexOf[id] = gi;
  });
  for (const level of LEVELS) {
    if (geometryIndexOf[level.id] === undefined) fail(`${level.id} (${level.name}) is not in the atlas`);
  }

  // First pass in plain projected units finds the one translation that puts every level at
  // negative x and z; the second pass builds the levels in place.
  const raw = buildAll(topology, geometryIndexOf, users, neighbourId, 0, 0);
  const maxX = Math.max(...raw.map((l) => l.bounds.maxX));
  const maxZ = Math.max(...raw.map((l) => l.bounds.maxZ));
  const shift = (v) => -(Math.ceil((v + TRANSLATION_MARGIN) / TRANSLATION_STEP) * TRANSLATION_STEP);
  const tx = shift(maxX);
  const tz = shift(maxZ);
  const levels = buildAll(topology, geometryIndexOf, users, neighbourId, tx, tz);

  for (const level of levels) {
    const b = level.bounds;
    const w = b.maxX - b.minX;
    const h = b.maxZ - b.minZ;
    if (w > MAX_LEVEL_SIDE || h > MAX_LEVEL_SIDE) {
      fail(`${level.id} (${level.name}) is ${w.toFixed(1)} x ${h.toFixed(1)} units, more than ` +
        `${MAX_LEVEL_SIDE} on a side`);
    }
    if (b.maxX >= 0 || b.maxZ >= 0) fail(`${level.id} (${level.name}) does not lie at negative x and z`);
  }
  crossCheckLevels(levels);

  fs.mkdirSync(out, { recursive: true });
  for (const level of levels) fs.writeFileSync(path.join(out, `${level.id}.json`), serialise(level));
  const index = levels.map((l) => `  { "id": ${JSON.stringify(l.id)}, "name": ${JSON.stringify(l.name)}, ` +
    `"file": ${JSON.stringify(`${l.id}.json`)} }`);
  fs.writeFileSync(path.join(out, 'index.json'), '[\n' + index.join(',\n') + '\n]\n');

  if (!quiet) {
    process.stdout.write(`translation ${tx}, ${tz}; wrote ${levels.length} levels to ${out}\n`);
    for (const level of levels) {
      const b = level.bounds;
      const vertices = level.polygons.reduce((s, p) => s + p.outer.length + p.holes.reduce((t, h) => t + h.length, 0), 0);
      const area = level.polygons.reduce((s, p) => s + Math.abs(ringArea(p.outer)) -
        p.holes.reduce((t, h) => t + Math.abs(ringArea(h)), 0), 0);
      process.stdout.write(`${level.id.padEnd(3)} ${level.name.padEnd(15)} parts ${String(level.polygons.length).padStart(2)} ` +
        `vertices ${String(vertices).padStart(5)} area ${area.toFixed(0).padStart(6)} ` +
        `bounds x ${num(b.minX)}..${num(b.maxX)} z ${num(b.minZ)}..${num(b.maxZ)} ` +
        `(${(b.maxX - b.minX).toFixed(1)} x ${(b.maxZ - b.minZ).toFixed(1)})\n`);
      for (const line of level.log) process.stdout.write(`    ${line}\n`);
    }
  }
}

// Neighbouring levels share their border arcs exactly; their other edges must not cross.
function crossCheckLevels(levels) {
  for (let i = 0; i < levels.length; i++) {
    for (let j = i + 1; j < levels.length; j++) {
      const a = levels[i];
      const b = levels[j];
      if (a.bounds.maxX < b.bounds.minX || b.bounds.maxX < a.bounds.minX ||
          a.bounds.maxZ < b.bounds.minZ || b.bounds.maxZ < a.bounds.minZ) continue;
      const problems = findRingProblems(
        [...a.polygons.map((p) => p.outer), ...b.polygons.map((p) => p.outer)],
        { allowTouch: true, allowShared: true });
      if (problems.length > 0) {
        fail(`${a.id} (${a.name}) and ${b.id} (${b.name}) overlap: ${problems.slice(0, 3).join('; ')}`);
      }
    }
  }
}

main();
