// Draws the page's icon, the picture of favicon.svg (a prompt ">" and a
// cursor "_" on a dark rounded square), at any size, for the web app
// manifest. The shapes are measured in the favicon's 32-unit box; each
// pixel is the mean of 4 × 4 samples, so that the edges are smooth.
import { encodePng } from './png.mjs';

const BACKGROUND = [0x1e, 0x1e, 0x1e];
// The strokes, drawn over the background in order: round-capped polylines.
const STROKES = [
  { colour: [0x4e, 0xc9, 0x4e], width: 3, points: [[7, 10], [14, 16], [7, 22]] },
  { colour: [0xe0, 0xe0, 0xe0], width: 3, points: [[16, 23], [25, 23]] },
];
const RADIUS = 6;  // of the square's corners
const SAMPLES = 4;

// The strokes as segments, each with the stroke's colour and half width.
const SEGMENTS = STROKES.flatMap(({ colour, width, points }) =>
  points.slice(1).map((end, i) => ({ colour, reach: width / 2, a: points[i], b: end })));

function segmentDistance(x, y, { a: [ax, ay], b: [bx, by] }) {
  const dx = bx - ax;
  const dy = by - ay;
  const along = Math.max(0, Math.min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)));
  return Math.sqrt((x - ax - along * dx) ** 2 + (y - ay - along * dy) ** 2);
}

function insideSquare(x, y) {
  const cx = Math.max(RADIUS, Math.min(32 - RADIUS, x));
  const cy = Math.max(RADIUS, Math.min(32 - RADIUS, y));
  return (x - cx) ** 2 + (y - cy) ** 2 <= RADIUS * RADIUS;
}

// The colour at (X, Y) of the 32-unit box, or null outside the square.
function colourAt(x, y) {
  if (!insideSquare(x, y)) return null;
  let colour = BACKGROUND;
  for (const segment of SEGMENTS) if (segmentDistance(x, y, segment) <= segment.reach) colour = segment.colour;
  return colour;
}

// The RGBA of pixel (PX, PY) at SIZE pixels a side, the mean of its samples.
function pixel(px, py, size) {
  const sum = [0, 0, 0];
  let covered = 0;
  for (let i = 0; i < SAMPLES * SAMPLES; i++) {
    const x = ((px + ((i % SAMPLES) + 0.5) / SAMPLES) * 32) / size;
    const y = ((py + (Math.floor(i / SAMPLES) + 0.5) / SAMPLES) * 32) / size;
    const colour = colourAt(x, y);
    if (!colour) continue;
    for (let k = 0; k < 3; k++) sum[k] += colour[k];
    covered++;
  }
  if (!covered) return [0, 0, 0, 0];
  return [...sum.map((v) => Math.round(v / covered)), Math.round((255 * covered) / (SAMPLES * SAMPLES))];
}

// The icon as a PNG file of SIZE × SIZE pixels.
export function iconPng(size) {
  const pixels = new Uint8Array(size * size * 4);
  for (let y = 0; y < size; y++)
    for (let x = 0; x < size; x++) pixels.set(pixel(x, y, size), (y * size + x) * 4);
  return encodePng(size, size, pixels);
}
