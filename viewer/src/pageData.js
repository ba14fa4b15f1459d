// The data the host embeds in the page: each round's occurrences, with the
// stack that answers for each, and what changed from one round to the next.

// A stack as one legend key; the empty stack is the empty key.
export function stackKey(stack) {
  return stack.join(' \u203a ');
}

// A round's occurrences, depth first. Each has an id, which tells it from
// another in every round: its chain of names, each step with its place among
// the siblings of that name where there are several (a child listed twice,
// siblings named alike); and the key of the stack that answers for it: its
// own feature's, else its father's.
function roundOccurrences(data, round) {
  const list = [];
  const namesakes = new Map(); // father index and name -> how many so far
  for (const [nameIndex, father, featureIndex] of round.occurrences) {
    const up = father >= 0 ? list[father] : null;
    const name = data.names[nameIndex];
    const feature = featureIndex >= 0 ? data.features[featureIndex] : null;
    const sibling = `${father}\u0000${nameIndex}`;
    const before = namesakes.get(sibling) || 0;
    namesakes.set(sibling, before + 1);
    const step = before ? `${name}\u0001${before}` : name;
    list.push({
      id: up ? `${up.id}\u0000${step}` : step,
      name,
      path: up ? `${up.path}/${name}` : name,
      depth: up ? up.depth + 1 : 0,
      fatherId: up ? up.id : null,
      feature,
      key: feature ? stackKey(data.stacks[feature.stack]) : up ? up.key : '',
    });
  }
  return list;
}

// The rounds, each with its occurrences by id, and the tree of every
// occurrence any round had, children in the order they first appeared;
// each entry knows the first round that had it.
export function readPageData(data) {
  const rounds = data.rounds.map((round, index) => {
    const occurrences = roundOccurrences(data, round);
    return { index, title: round.title, occurrences, byId: new Map(occurrences.map((o) => [o.id, o])) };
  });
  const tree = new Map();
  const roots = [];
  for (const round of rounds) {
    for (const occurrence of round.occurrences) {
      if (tree.has(occurrence.id)) continue;
      const parent = occurrence.fatherId === null ? null : tree.get(occurrence.fatherId);
      const entry = { ...occurrence, parent, first: round.index, children: [] };
      tree.set(occurrence.id, entry);
      (parent ? parent.children : roots).push(entry);
    }
  }
  for (const round of rounds) round.changes = changesOf(round, rounds[round.index - 1]);
  return { rounds, tree, roots };
}

// Occurrences the round added, removed, or gave another stack, against the
// one before.
function changesOf(round, previous) {
  const changes = new Map();
  if (!previous) return changes;
  for (const [id, occurrence] of round.byId) {
    const before = previous.byId.get(id);
    if (!before) changes.set(id, 'added');
    else if (before.key !== occurrence.key) changes.set(id, 'changed');
  }
  for (const id of previous.byId.keys()) if (!round.byId.has(id)) changes.set(id, 'removed');
  return changes;
}

// How many of a round's changes lie below each occurrence of the tree.
export function changesBelow(pageData, round) {
  const below = new Map();
  for (const id of round.changes.keys())
    for (let entry = pageData.tree.get(id).parent; entry; entry = entry.parent)
      below.set(entry.id, (below.get(entry.id) || 0) + 1);
  return below;
}

// Where an occurrence of the tree stands in a round: present, or absent
// because it came later or went earlier.
export function presence(pageData, roundIndex, entry) {
  if (pageData.rounds[roundIndex].byId.has(entry.id)) return 'present';
  return entry.first < roundIndex ? 'removed' : 'later';
}

// Every stack key of any round, in order of first appearance.
export function allStackKeys(pageData) {
  const keys = new Set();
  for (const round of pageData.rounds) for (const occurrence of round.occurrences) keys.add(occurrence.key);
  return [...keys];
}

// Occurrences per stack key in a round.
export function stackCounts(round) {
  const counts = new Map();
  for (const occurrence of round.occurrences) counts.set(occurrence.key, (counts.get(occurrence.key) || 0) + 1);
  return counts;
}
