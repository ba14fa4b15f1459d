// What a page must show, read from sources other than the page's own
// script: the host's JSON report and the glb that the same run wrote.
import { Buffer } from 'node:buffer';

export const stackLabel = (stack) => (stack.length ? stack.join(' \u203a ') : '');

// The occurrences of each round, as the report's counts and its edits say.
export function roundOccurrenceCounts(report) {
  let count = report.occurrences;
  return report.rounds.map((round) => {
    if (round.edits) count += round.edits.occurrences_added - round.edits.occurrences_removed;
    return count;
  });
}

// The JSON chunk of a glb.
export function glbJson(glb) {
  if (glb.readUInt32LE(0) !== 0x46546c67) throw new Error('the glb does not start with glTF');
  const length = glb.readUInt32LE(12);
  if (glb.readUInt32LE(16) !== 0x4e4f534a) throw new Error("the glb's first chunk is not JSON");
  return JSON.parse(glb.subarray(20, 20 + length).toString('utf8'));
}

// Whether a page embeds a glb.
export const pageHasGlb = (html) => html.includes('id="kel-glb"');

// A path of the glb (names quoted as a sticker file quotes them) as the
// page shows it: the names joined by '/'.
function shownPath(path) {
  return path.replace(/"((?:[^"\\]|\\.)*)"/g, (_, name) => name.replace(/\\(.)/g, '$1'));
}

// The stickers that apply at each occurrence of the glb, as [shown path,
// stack] in the file's order: the stack of the feature that answers for it,
// else of the nearest one above. Occurrences may share a path (a child
// listed twice, siblings named alike); each is one entry.
export function glbStacks(gltf) {
  const stacks = [];
  const visit = (index, above) => {
    const node = gltf.nodes[index];
    const kel = node.extras.kel;
    const label = kel.feature ? stackLabel(kel.stack) : above;
    stacks.push([shownPath(kel.path), label]);
    for (const child of node.children || []) visit(child, label);
  };
  for (const root of gltf.scenes[gltf.scene || 0].nodes) visit(root, '');
  return stacks;
}

// How many occurrences show each stack.
export function countStacks(stacks) {
  const counts = {};
  for (const [, stack] of stacks) counts[stack] = (counts[stack] || 0) + 1;
  return counts;
}
