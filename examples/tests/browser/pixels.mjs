// Which legend colour each pixel of a screenshot shows, by hue: the view
// shades colours, which keeps their hue. Grey pixels (background, ghosts,
// stackless parts) count as none.
import { inflateSync } from 'node:zlib';

// An 8-bit RGB or RGBA PNG as rows of RGBA, as Chromium writes them.
export function decodePng(buffer) {
  const width = buffer.readUInt32BE(16);
  const height = buffer.readUInt32BE(20);
  const channels = { 2: 3, 6: 4 }[buffer[25]];
  if (buffer[24] !== 8 || !channels || buffer[28] !== 0) throw new Error('unexpected PNG format');
  const chunks = [];
  for (let at = 8; at < buffer.length; ) {
    const length = buffer.readUInt32BE(at);
    if (buffer.toString('latin1', at + 4, at + 8) === 'IDAT') chunks.push(buffer.subarray(at + 8, at + 8 + length));
    at += length + 12;
  }
  const raw = inflateSync(Buffer.concat(chunks));
  const stride = width * channels;
  const pixels = new Uint8Array(width * height * 4);
  let previous = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = new Uint8Array(stride);
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? row[x - channels] : 0;
      const b = previous[x];
      const c = x >= channels ? previous[x - channels] : 0;
      const p = a + b - c;
      const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
      const predictor = [0, a, b, (a + b) >> 1, paeth][filter];
      row[x] = (line[x] + predictor) & 255;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 3; ++k) pixels[(y * width + x) * 4 + k] = row[x * channels + k];
      pixels[(y * width + x) * 4 + 3] = 255;
    }
    previous = row;
  }
  return { width, height, pixels };
}

function hueOf(r, g, b) {
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const chroma = max - min;
  if (max < 40 || chroma / max < 0.35) return null;
  let hue;
  if (max === r) hue = ((g - b) / chroma) % 6;
  else if (max === g) hue = (b - r) / chroma + 2;
  else hue = (r - g) / chroma + 4;
  return (hue * 60 + 360) % 360;
}

const hueDistance = (a, b) => Math.min(Math.abs(a - b), 360 - Math.abs(a - b));

// Pixels per legend key, over the pixels whose hue lies within half the
// smallest gap between two legend hues of one legend colour.
export function pixelsPerColour(image, legend) {
  const hues = legend
    .map((entry) => ({ key: entry.key, hue: hueOf(...[1, 3, 5].map((i) => parseInt(entry.colour.slice(i, i + 2), 16))) }))
    .filter((entry) => entry.hue !== null);
  let gap = 20;
  for (const a of hues) for (const b of hues) if (a !== b) gap = Math.min(gap, hueDistance(a.hue, b.hue));
  const counts = Object.fromEntries(hues.map((entry) => [entry.key, 0]));
  const { pixels } = image;
  for (let i = 0; i < pixels.length; i += 4) {
    const hue = hueOf(pixels[i], pixels[i + 1], pixels[i + 2]);
    if (hue === null) continue;
    const near = hues.find((entry) => hueDistance(entry.hue, hue) < gap / 2);
    if (near) counts[near.key] += 1;
  }
  return counts;
}

// Pixels whose red, green and blue pass `test`.
export function countPixels(image, test) {
  let count = 0;
  for (let i = 0; i < image.pixels.length; i += 4) count += test(image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]);
  return count;
}
