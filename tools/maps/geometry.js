// Plane geometry on [x, z] points shared by the level builder and the checker.

// Shoelace sum in x-z: negative for a ring that runs counter-clockwise on screen (z down the page).
export function ringArea(pts) {
  let s = 0;
  for (let i = 0, n = pts.length; i < n; i++) {
    const a = pts[i];
    const b = pts[(i + 1) % n];
    s += a[0] * b[1] - b[0] * a[1];
  }
  return s / 2;
}

export function boundsOf(rings) {
  const b = { minX: Infinity, minZ: Infinity, maxX: -Infinity, maxZ: -Infinity };
  for (const ring of rings) {
    for (const [x, z] of ring) {
      if (x < b.minX) b.minX = x;
      if (x > b.maxX) b.maxX = x;
      if (z < b.minZ) b.minZ = z;
      if (z > b.maxZ) b.maxZ = z;
    }
  }
  return b;
}

// Coordinates are rounded to a thousandth and stay below a few thousand, so cross products that
// should vanish come out within this of zero.
const EPS = 1e-9;

function orient(a, b, c) {
  const v = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
  return Math.abs(v) < EPS ? 0 : Math.sign(v);
}

function onSegment(a, b, p) {
  return Math.min(a[0], b[0]) <= p[0] && p[0] <= Math.max(a[0], b[0]) &&
    Math.min(a[1], b[1]) <= p[1] && p[1] <= Math.max(a[1], b[1]);
}

const same = (p, q) => p[0] === q[0] && p[1] === q[1];

// Classifies how segments ab and cd meet: null, 'cross', 'touch' or 'overlap'.
function meet(a, b, c, d) {
  const o1 = orient(a, b, c);
  const o2 = orient(a, b, d);
  const o3 = orient(c, d, a);
  const o4 = orient(c, d, b);
  if (o1 === 0 && o2 === 0) {
    // Collinear: overlap when they share more than one point.
    const ax = Math.abs(b[0] - a[0]) >= Math.abs(b[1] - a[1]) ? 0 : 1;
    const lo1 = Math.min(a[ax], b[ax]);
    const hi1 = Math.max(a[ax], b[ax]);
    const lo2 = Math.min(c[ax], d[ax]);
    const hi2 = Math.max(c[ax], d[ax]);
    const lo = Math.max(lo1, lo2);
    const hi = Math.min(hi1, hi2);
    if (hi > lo) return 'overlap';
    if (hi === lo) return 'touch';
    return null;
  }
  if (o1 !== o2 && o3 !== o4) {
    if (o1 === 0 || o2 === 0 || o3 === 0 || o4 === 0) return 'touch';
    return 'cross';
  }
  if (o1 === 0 && onSegment(a, b, c)) return 'touch';
  if (o2 === 0 && onSegment(a, b, d)) return 'touch';
  if (o3 === 0 && onSegment(c, d, a)) return 'touch';
  if (o4 === 0 && onSegment(c, d, b)) return 'touch';
  return null;
}

const fmt = (p) => `(${p[0]}, ${p[1]})`;

// Lists where rings cross or touch themselves or each other. A ring must be simple; with allowTouch,
// different rings may touch at points, and with allowShared they may share identical edges.
export function findRingProblems(rings, { allowTouch = false, allowShared = false } = {}) {
  const segs = [];
  rings.forEach((ring, r) => {
    const n = ring.length;
    if (n < 3) return;
    for (let i = 0; i < n; i++) {
      const a = ring[i];
      const b = ring[(i + 1) % n];
      segs.push({ r, i, n, a, b, minX: Math.min(a[0], b[0]), maxX: Math.max(a[0], b[0]),
        minZ: Math.min(a[1], b[1]), maxZ: Math.max(a[1], b[1]) });
    }
  });
  const problems = [];
  rings.forEach((ring, r) => {
    if (ring.length < 3) problems.push(`ring ${r} has only ${ring.length} points`);
    for (let i = 0; i < ring.length; i++) {
      if (same(ring[i], ring[(i + 1) % ring.length])) problems.push(`ring ${r} repeats point ${fmt(ring[i])}`);
    }
  });
  segs.sort((s, t) => s.minX - t.minX);
  for (let i = 0; i < segs.length; i++) {
    const s = segs[i];
    for (let j = i + 1; j < segs.length && segs[j].minX <= s.maxX; j++) {
      const t = segs[j];
      if (t.maxZ < s.minZ || s.maxZ < t.minZ) continue;
      const sameRing = s.r === t.r;
      const adjacent = sameRing && ((s.i + 1) % s.n === t.i || (t.i + 1) % t.n === s.i);
      const kind = meet(s.a, s.b, t.a, t.b);
      if (kind === null) continue;
      if (adjacent) {
        // Neighbouring edges always share their common vertex; only folding back is wrong.
        if (kind === 'overlap') {
          problems.push(`ring ${s.r} folds back at ${fmt(s.a)}`);
        }
        continue;
      }
      if (kind === 'touch' && allowTouch && !sameRing) continue;
      if (kind === 'overlap' && allowShared && !sameRing &&
          ((same(s.a, t.a) && same(s.b, t.b)) || (same(s.a, t.b) && same(s.b, t.a)))) continue;
      problems.push(`${kind} between edge ${s.i} of ring ${s.r} ${fmt(s.a)}-${fmt(s.b)} and ` +
        `edge ${t.i} of ring ${t.r} ${fmt(t.a)}-${fmt(t.b)}`);
    }
  }
  return problems;
}
