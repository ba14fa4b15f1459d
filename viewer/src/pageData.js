// The data the host embeds in the page: each round's view nodes by
// occurrence path, and what changed from one round to the next.

// A stack as one legend key; the empty stack is the empty key.
export function stackKey(stack) {
  return stack.join(' \u203a ');
}

// Each node's record, with the key of the stack that answers for it: its
// own feature's, else that of the nearest node above it with a feature.
// Parents come before their children.
function roundRecords(round) {
  const byPath = new Map();
  for (const node of round.nodes) {
    const parent = node.parent >= 0 ? byPath.get(round.nodes[node.parent].path) : null;
    const key = node.feature ? stackKey(node.stack) : parent ? parent.key : '';
    byPath.set(node.path, { ...node, parentPath: parent ? parent.path : null, key });
  }
  return byPath;
}

// The rounds, each with its records by path, and the tree of every path any
// round had, children in the order they first appeared.
export function readPageData(data) {
  const rounds = data.rounds.map((round, index) => ({
    index,
    title: round.title,
    byPath: roundRecords(round),
  }));
  const tree = new Map();
  const roots = [];
  for (const round of rounds) {
    for (const record of round.byPath.values()) {
      if (tree.has(record.path)) continue;
      const entry = { path: record.path, name: record.name, depth: record.depth, children: [] };
      tree.set(record.path, entry);
      const parent = record.parentPath === null ? undefined : tree.get(record.parentPath);
      (parent ? parent.children : roots).push(entry);
    }
  }
  for (const round of rounds) round.changes = changesOf(round, rounds[round.index - 1]);
  return { scene: data.scene, stickers: data.stickers, view: data.view, rounds, tree, roots };
}

// Paths the round added, removed, or gave another stack, against the one before.
function changesOf(round, previous) {
  const changes = new Map();
  if (!previous) return changes;
  for (const [path, record] of round.byPath) {
    const before = previous.byPath.get(path);
    if (!before) changes.set(path, 'added');
    else if (before.key !== record.key) changes.set(path, 'changed');
  }
  for (const path of previous.byPath.keys())
    if (!round.byPath.has(path)) changes.set(path, 'removed');
  return changes;
}

// Where a path stands in a round: present, or absent because it came later
// or went earlier.
export function presence(pageData, roundIndex, path) {
  if (pageData.rounds[roundIndex].byPath.has(path)) return 'present';
  const earlier = pageData.rounds.slice(0, roundIndex).some((r) => r.byPath.has(path));
  return earlier ? 'removed' : 'later';
}

// Every stack key of any round, in order of first appearance.
export function allStackKeys(pageData) {
  const keys = [];
  const seen = new Set();
  for (const round of pageData.rounds)
    for (const record of round.byPath.values())
      if (!seen.has(record.key)) {
        seen.add(record.key);
        keys.push(record.key);
      }
  return keys;
}
