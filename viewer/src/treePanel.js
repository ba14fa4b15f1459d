// The tree of every occurrence any round had, each row with its stack in
// the chosen round and what that round did to it (a folded row counts the
// changes below it). The tree opens level by level while the rows shown
// stay within kOpenRows; other rows are made when opened, and a long list
// of children shows its first kShownChildren, so a large scene makes a few
// hundred rows at once.
import { changesBelow, presence } from './pageData.js';

const kOpenRows = 300;
const kShownChildren = 200;

// The entries to open at first: the upper levels, as far as each level's
// rows fit within kOpenRows.
function firstOpen(roots) {
  const open = new Set();
  let level = roots;
  let rows = Math.min(roots.length, kShownChildren);
  while (level.length) {
    const next = level.flatMap((entry) => entry.children);
    const added = level.reduce((sum, entry) => sum + Math.min(entry.children.length, kShownChildren), 0);
    if (!next.length || rows + added > kOpenRows) break;
    for (const entry of level) open.add(entry.id);
    rows += added;
    level = next;
  }
  return open;
}

const changeText = { added: 'added', changed: 'stack changed' };
const absenceText = { later: 'not yet there', removed: 'removed' };

export class TreePanel {
  constructor(container, pageData, colours, onSelect) {
    this.container = container;
    this.pageData = pageData;
    this.colours = colours;
    this.onSelect = onSelect;
    this.open = firstOpen(pageData.roots);
    this.selected = null;
  }

  show(roundIndex) {
    this.roundIndex = roundIndex;
    this.below = changesBelow(this.pageData, this.pageData.rounds[roundIndex]);
    this.container.replaceChildren();
    const list = document.createElement('ul');
    this.appendRows(list, this.pageData.roots);
    this.container.appendChild(list);
  }

  appendRows(list, entries) {
    for (const entry of entries.slice(0, kShownChildren)) list.appendChild(this.row(entry));
    if (entries.length > kShownChildren) {
      const more = document.createElement('li');
      more.className = 'more';
      more.textContent = `${entries.length - kShownChildren} more`;
      more.addEventListener('click', () => {
        more.remove();
        for (const entry of entries.slice(kShownChildren)) list.appendChild(this.row(entry));
      });
      list.appendChild(more);
    }
  }

  row(entry) {
    const round = this.pageData.rounds[this.roundIndex];
    const item = document.createElement('li');
    const line = document.createElement('div');
    line.className = 'row';
    line.dataset.path = entry.path;
    if (entry.id === this.selected) line.classList.add('selected');
    const toggle = document.createElement('span');
    toggle.className = 'toggle';
    toggle.textContent = entry.children.length ? (this.open.has(entry.id) ? '\u25be' : '\u25b8') : '';
    line.appendChild(toggle);
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = entry.name;
    line.appendChild(name);
    const where = presence(this.pageData, this.roundIndex, entry);
    const record = round.byId.get(entry.id);
    if (where !== 'present') {
      line.classList.add('absent');
      line.appendChild(badge(absenceText[where]));
    } else {
      const stack = document.createElement('span');
      stack.className = 'stack';
      stack.style.borderColor = this.colours.get(record.key);
      stack.textContent = record.key === '' ? '(no stack)' : record.key;
      if (!record.feature) stack.classList.add('inherited');
      line.title = details(record);
      line.appendChild(stack);
    }
    // An occurrence this round removed already says so as absent.
    const change = round.changes.get(entry.id);
    if (change) line.classList.add('changed');
    if (change && change !== 'removed') line.appendChild(badge(changeText[change]));
    const folded = entry.children.length && !this.open.has(entry.id);
    if (folded && this.below.has(entry.id)) line.appendChild(badge(`${this.below.get(entry.id)} changed below`));
    toggle.addEventListener('click', (event) => {
      event.stopPropagation();
      if (this.open.has(entry.id)) this.open.delete(entry.id);
      else this.open.add(entry.id);
      item.replaceWith(this.row(entry));
    });
    line.addEventListener('click', () => {
      this.selected = this.selected === entry.id ? null : entry.id;
      for (const other of this.container.querySelectorAll('.row.selected')) other.classList.remove('selected');
      if (this.selected) line.classList.add('selected');
      this.onSelect(this.selected);
    });
    item.appendChild(line);
    if (entry.children.length && this.open.has(entry.id)) {
      const children = document.createElement('ul');
      this.appendRows(children, entry.children);
      item.appendChild(children);
    }
    return item;
  }
}

// The feature's lists, where the node has one.
function details(record) {
  if (!record.feature) return `${record.path}\nno sticker feature of its own: its father's stack answers for it`;
  const { objects, faces } = record.feature;
  const objectText = objects === null ? 'no list' : objects.join(' ') || 'empty';
  const faceLines = Object.entries(faces).map(([face, names]) => `face ${face}: ${names.join(' ')}`);
  return [record.path, `objects: ${objectText}`, ...faceLines].join('\n');
}

function badge(text) {
  const mark = document.createElement('span');
  mark.className = 'badge';
  mark.textContent = text;
  return mark;
}
