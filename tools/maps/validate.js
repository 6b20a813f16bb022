#!/usr/bin/env node
// Checks a folder of level files: winding, simple rings, triangles that cover each polygon, bounds
// and border runs. Prints one line per level; exits non-zero on the first folder with a fault.

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { ringArea, boundsOf, findRingProblems } from './geometry.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const dir = path.resolve(process.argv[2] || path.join(here, '../../assets/levels'));
const MAX_SIDE = 190;
const faults = [];
const fault = (msg) => faults.push(msg);

function triangleArea(a, b, c) {
  return Math.abs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) / 2;
}

function checkLevel(entry) {
  const file = path.join(dir, entry.file);
  const level = JSON.parse(fs.readFileSync(file, 'utf8'));
  const where = `${entry.file}`;
  const keys = Object.keys(level).join(',');
  if (keys !== 'id,name,bounds,polygons,borders') fault(`${where}: keys are ${keys}`);
  if (level.id !== entry.id || level.name !== entry.name) fault(`${where}: id/name differ from index.json`);
  let area = 0;
  let vertices = 0;
  level.polygons.forEach((p, pi) => {
    const rings = [p.outer, ...p.holes];
    const outerArea = ringArea(p.outer);
    if (!(outerArea < 0)) fault(`${where}: polygon ${pi} outer ring is not counter-clockwise on screen`);
    p.holes.forEach((h, hi) => {
      if (!(ringArea(h) > 0)) fault(`${where}: polygon ${pi} hole ${hi} is not clockwise on screen`);
    });
    for (const problem of findRingProblems(rings)) fault(`${where}: polygon ${pi}: ${problem}`);
    const pts = rings.flat();
    vertices += pts.length;
    const net = Math.abs(outerArea) - p.holes.reduce((s, h) => s + Math.abs(ringArea(h)), 0);
    area += net;
    if (p.triangles.length % 3 !== 0) fault(`${where}: polygon ${pi} triangle list is not a multiple of 3`);
    let sum = 0;
    for (let i = 0; i + 2 < p.triangles.length; i += 3) {
      const [a, b, c] = [p.triangles[i], p.triangles[i + 1], p.triangles[i + 2]];
      if (![a, b, c].every((k) => Number.isInteger(k) && k >= 0 && k < pts.length)) {
        fault(`${where}: polygon ${pi} triangle ${i / 3} has an index out of range`);
        return;
      }
      sum += triangleArea(pts[a], pts[b], pts[c]);
    }
    if (Math.abs(sum - net) > net * 0.001) {
      fault(`${where}: polygon ${pi} triangles cover ${sum.toFixed(3)} of ${net.toFixed(3)} square units`);
    }
  });
  const all = level.polygons.flatMap((p) => [p.outer, ...p.holes]);
  for (const problem of findRingProblems(all, { allowTouch: true })) fault(`${where}: parts: ${problem}`);
  const b = boundsOf(level.polygons.map((p) => p.outer));
  for (const k of ['minX', 'minZ', 'maxX', 'maxZ']) {
    if (level.bounds[k] !== b[k]) fault(`${where}: bounds.${k} is ${level.bounds[k]}, outline gives ${b[k]}`);
  }
  const w = b.maxX - b.minX;
  const h = b.maxZ - b.minZ;
  if (w > MAX_SIDE || h > MAX_SIDE) fault(`${where}: ${w.toFixed(1)} x ${h.toFixed(1)} exceeds ${MAX_SIDE}`);
  if (!(b.maxX < 0 && b.maxZ < 0)) fault(`${where}: bounds reach x >= 0 or z >= 0`);
  for (const r of level.borders) {
    const p = level.polygons[r.polygon];
    if (!p || !(r.from >= 0 && r.from < p.outer.length && r.to >= 0 && r.to < p.outer.length) ||
        r.from === r.to || typeof r.neighbour !== 'string' || r.neighbour === '') {
      fault(`${where}: bad border ${JSON.stringify(r)}`);
    }
  }
  // The grid corner is the lower bounds corner rounded away from zero to a multiple of 10.
  const corner = (v) => Math.sign(v) * Math.ceil(Math.abs(v) / 10) * 10;
  const gx = b.maxX - corner(b.minX);
  const gz = b.maxZ - corner(b.minZ);
  if (gx >= 200 || gz >= 200) fault(`${where}: does not fit the 200 x 200 grid from its corner`);
  return { level, area, vertices, w, h };
}

const index = JSON.parse(fs.readFileSync(path.join(dir, 'index.json'), 'utf8'));
const results = index.map(checkLevel);
let total = 0;
for (const f of fs.readdirSync(dir)) total += fs.statSync(path.join(dir, f)).size;

// Shortest gap between consecutive levels, to show the order reads neighbour after neighbour.
function gap(a, b) {
  const seg = (p, s, t) => {
    const dx = t[0] - s[0];
    const dz = t[1] - s[1];
    const l = dx * dx + dz * dz;
    const u = l === 0 ? 0 : Math.max(0, Math.min(1, ((p[0] - s[0]) * dx + (p[1] - s[1]) * dz) / l));
    return Math.hypot(s[0] + u * dx - p[0], s[1] + u * dz - p[1]);
  };
  let best = Infinity;
  for (const pa of a.polygons) {
    for (const pb of b.polygons) {
      for (const [r1, r2] of [[pa.outer, pb.outer], [pb.outer, pa.outer]]) {
        for (const p of r1) {
          for (let i = 0; i < r2.length; i++) best = Math.min(best, seg(p, r2[i], r2[(i + 1) % r2.length]));
        }
      }
    }
  }
  return best;
}

// A border shared by two levels must be the same edges in both files, run in opposite directions.
function borderEdges(level, toward) {
  const edges = new Set();
  for (const r of level.borders) {
    if (r.neighbour !== toward) continue;
    const ring = level.polygons[r.polygon].outer;
    for (let i = r.from; i !== r.to; i = (i + 1) % ring.length) {
      edges.add(`${ring[i].join(',')} ${ring[(i + 1) % ring.length].join(',')}`);
    }
  }
  return edges;
}
const byId = new Map(results.map((r) => [r.level.id, r.level]));
for (const { level } of results) {
  for (const other of byId.values()) {
    const mine = borderEdges(level, other.id);
    if (mine.size === 0) continue;
    const theirs = borderEdges(other, level.id);
    const reversed = [...mine].map((e) => e.split(' ').reverse().join(' '));
    const missing = reversed.filter((e) => !theirs.has(e)).length;
    if (missing > 0 || theirs.size !== mine.size) {
      fault(`${level.id}.json: border with ${other.id} differs from ${other.id}.json (${missing} edges unmatched)`);
    }
  }
}

results.forEach((r, i) => {
  const b = r.level.bounds;
  const prev = i > 0 ? ` gap to ${results[i - 1].level.id} ${(gap(results[i - 1].level, r.level) * 6).toFixed(0)} km` : '';
  console.log(`${r.level.id.padEnd(3)} ${r.level.name.padEnd(15)} parts ${String(r.level.polygons.length).padStart(2)} ` +
    `vertices ${String(r.vertices).padStart(4)} area ${r.area.toFixed(1).padStart(8)} ` +
    `bounds [${b.minX}, ${b.minZ}]..[${b.maxX}, ${b.maxZ}] (${r.w.toFixed(1)} x ${r.h.toFixed(1)})${prev}`);
});
console.log(`${results.length} levels, ${total} bytes in ${dir}`);
if (faults.length > 0) {
  for (const f of faults) console.error(`validate: ${f}`);
  process.exit(1);
}
console.log('all checks passed');
