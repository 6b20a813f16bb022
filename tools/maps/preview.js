#!/usr/bin/env node
// Draws every level of a folder into one PNG, north up: the triangles filled in the level's colour,
// coastlines dark and land borders red, so shapes, triangulation and borders can be checked by eye.
// usage: node preview.js [LEVEL_DIR] [OUT.png] [PIXELS_PER_UNIT] [LEVEL_ID...]

import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const dir = path.resolve(process.argv[2] || path.join(here, '../../assets/levels'));
const outFile = path.resolve(process.argv[3] || '/tmp/maps_preview.png');
const PX = Number(process.argv[4] || 3);
const only = process.argv.slice(5);
const MARGIN = 20;  // pixels

const index = JSON.parse(fs.readFileSync(path.join(dir, 'index.json'), 'utf8'));
const levels = index.filter((e) => only.length === 0 || only.includes(e.id))
  .map((e) => JSON.parse(fs.readFileSync(path.join(dir, e.file), 'utf8')));
if (levels.length === 0) throw new Error('no level to draw');
const minX = Math.min(...levels.map((l) => l.bounds.minX));
const minZ = Math.min(...levels.map((l) => l.bounds.minZ));
const maxX = Math.max(...levels.map((l) => l.bounds.maxX));
const maxZ = Math.max(...levels.map((l) => l.bounds.maxZ));
const W = Math.ceil((maxX - minX) * PX) + 2 * MARGIN;
const H = Math.ceil((maxZ - minZ) * PX) + 2 * MARGIN;
const img = Buffer.alloc(W * H * 3, 0);
for (let i = 0; i < W * H; i++) img.set([200, 225, 245], i * 3);

const toPx = ([x, z]) => [(x - minX) * PX + MARGIN, (z - minZ) * PX + MARGIN];
const put = (x, y, c) => {
  if (x >= 0 && y >= 0 && x < W && y < H) img.set(c, (y * W + x) * 3);
};

function fillTriangle(a, b, c, colour) {
  const x0 = Math.floor(Math.min(a[0], b[0], c[0]));
  const x1 = Math.ceil(Math.max(a[0], b[0], c[0]));
  const y0 = Math.floor(Math.min(a[1], b[1], c[1]));
  const y1 = Math.ceil(Math.max(a[1], b[1], c[1]));
  const edge = (p, q, x, y) => (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0]);
  const area = edge(a, b, c[0], c[1]);
  if (area === 0) return;
  for (let y = y0; y <= y1; y++) {
    for (let x = x0; x <= x1; x++) {
      const px = x + 0.5;
      const py = y + 0.5;
      const w0 = edge(b, c, px, py) / area;
      const w1 = edge(c, a, px, py) / area;
      const w2 = edge(a, b, px, py) / area;
      if (w0 >= 0 && w1 >= 0 && w2 >= 0) put(x, y, colour);
    }
  }
}

function line(p, q, colour) {
  const steps = Math.max(1, Math.ceil(Math.hypot(q[0] - p[0], q[1] - p[1])));
  for (let i = 0; i <= steps; i++) {
    const t = i / steps;
    put(Math.round(p[0] + (q[0] - p[0]) * t), Math.round(p[1] + (q[1] - p[1]) * t), colour);
  }
}

const palette = [[231, 196, 120], [150, 200, 140], [240, 160, 150], [170, 170, 230], [245, 215, 90],
  [140, 210, 210], [220, 160, 220], [190, 220, 110], [250, 190, 120], [180, 180, 180]];

levels.forEach((level, li) => {
  const colour = palette[li % palette.length];
  for (const p of level.polygons) {
    const pts = [p.outer, ...p.holes].flat().map(toPx);
    for (let i = 0; i < p.triangles.length; i += 3) {
      fillTriangle(pts[p.triangles[i]], pts[p.triangles[i + 1]], pts[p.triangles[i + 2]], colour);
    }
  }
});
levels.forEach((level) => {
  level.polygons.forEach((p, pi) => {
    const onBorder = new Array(p.outer.length).fill(false);
    for (const r of level.borders.filter((b) => b.polygon === pi)) {
      for (let i = r.from; i !== r.to; i = (i + 1) % p.outer.length) onBorder[i] = true;
    }
    for (const ring of [p.outer, ...p.holes]) {
      const isOuter = ring === p.outer;
      for (let i = 0; i < ring.length; i++) {
        const c = isOuter && onBorder[i] ? [200, 30, 30] : [40, 40, 60];
        line(toPx(ring[i]), toPx(ring[(i + 1) % ring.length]), c);
      }
    }
  });
});

// Minimal PNG: one IDAT of unfiltered RGB rows.
const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
const crc = (buf) => {
  let c = 0xffffffff;
  for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
};
const chunk = (type, data) => {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const sum = Buffer.alloc(4);
  sum.writeUInt32BE(crc(body));
  return Buffer.concat([len, body, sum]);
};
const ihdr = Buffer.alloc(13);
ihdr.writeUInt32BE(W, 0);
ihdr.writeUInt32BE(H, 4);
ihdr.set([8, 2, 0, 0, 0], 8);
const raw = Buffer.alloc((W * 3 + 1) * H);
for (let y = 0; y < H; y++) img.copy(raw, y * (W * 3 + 1) + 1, y * W * 3, (y + 1) * W * 3);
const png = Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
  chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
fs.writeFileSync(outFile, png);
console.log(`wrote ${outFile} (${W} x ${H})`);
