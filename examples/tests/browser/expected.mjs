// What a page must show, read from sources other than the page's own
// script: the host's JSON report (--json --trees) and the glb's JSON chunk.
import { Buffer } from 'node:buffer';

export const stackLabel = (stack) => (stack.length ? stack.join(' \u203a ') : '');

// The stack that answers for each node of a view, by path: its own
// feature's, else the nearest feature's above it. The report lists the
// nodes depth first, so a node's parent is the last one a level up.
export function nodeStacks(tree) {
  const answer = new Map();
  const above = [];
  for (const node of tree) {
    const parent = node.depth > 0 ? above[node.depth - 1] : '';
    above[node.depth] = node.feature ? stackLabel(node.stack) : parent;
    answer.set(node.path, above[node.depth]);
  }
  return answer;
}

export function countValues(map) {
  const counts = {};
  for (const value of map.values()) counts[value] = (counts[value] || 0) + 1;
  return counts;
}

// The glb embedded in the page, as the JSON of its first chunk.
export function glbJsonOfPage(html) {
  const match = html.match(/<script type="application\/octet-stream" id="kel-glb">([^<]*)<\/script>/);
  if (!match) return null;
  const glb = Buffer.from(match[1], 'base64');
  if (glb.readUInt32LE(0) !== 0x46546c67) throw new Error('the embedded glb does not start with glTF');
  const length = glb.readUInt32LE(12);
  if (glb.readUInt32LE(16) !== 0x4e4f534a) throw new Error("the glb's first chunk is not JSON");
  return JSON.parse(glb.subarray(20, 20 + length).toString('utf8'));
}

// Occurrences per stack, from the stacks the glb's nodes carry.
export function glbStackCounts(gltf) {
  const counts = {};
  for (const node of gltf.nodes || []) {
    const kel = node.extras && node.extras.kel;
    if (!kel) continue;
    const label = stackLabel(kel.stack);
    counts[label] = (counts[label] || 0) + 1;
  }
  return counts;
}
