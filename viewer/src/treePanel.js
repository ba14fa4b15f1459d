// The tree of every path any round had, each row with its stack in the
// chosen round and what that round did to it. Rows below kOpenDepth start
// folded and are made when opened, and a long list of children shows its
// first kShownChildren, so a large scene makes a few hundred rows at once.
import { presence } from './pageData.js';

const kOpenDepth = 2;
const kShownChildren = 200;

const changeText = { added: 'added', changed: 'stack changed' };
const absenceText = { later: 'not yet there', removed: 'removed' };

export class TreePanel {
  constructor(container, pageData, colours, onSelect) {
    this.container = container;
    this.pageData = pageData;
    this.colours = colours;
    this.onSelect = onSelect;
    this.open = new Set();
    for (const entry of pageData.tree.values()) if (entry.depth < kOpenDepth) this.open.add(entry.path);
    this.selected = null;
  }

  show(roundIndex) {
    this.roundIndex = roundIndex;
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
    if (entry.path === this.selected) line.classList.add('selected');
    const toggle = document.createElement('span');
    toggle.className = 'toggle';
    toggle.textContent = entry.children.length ? (this.open.has(entry.path) ? '\u25be' : '\u25b8') : '';
    line.appendChild(toggle);
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = entry.name;
    line.appendChild(name);
    const where = presence(this.pageData, this.roundIndex, entry.path);
    const record = round.byPath.get(entry.path);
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
    // A path this round removed already says so as absent.
    const change = round.changes.get(entry.path);
    if (change) line.classList.add('changed');
    if (change && change !== 'removed') line.appendChild(badge(changeText[change]));
    toggle.addEventListener('click', (event) => {
      event.stopPropagation();
      if (this.open.has(entry.path)) this.open.delete(entry.path);
      else this.open.add(entry.path);
      item.replaceWith(this.row(entry));
    });
    line.addEventListener('click', () => {
      this.selected = this.selected === entry.path ? null : entry.path;
      for (const other of this.container.querySelectorAll('.row.selected')) other.classList.remove('selected');
      if (this.selected) line.classList.add('selected');
      this.onSelect(this.selected);
    });
    item.appendChild(line);
    if (entry.children.length && this.open.has(entry.path)) {
      const children = document.createElement('ul');
      this.appendRows(children, entry.children);
      item.appendChild(children);
    }
    return item;
  }
}

// The feature's lists, where the node has one.
function details(record) {
  if (!record.feature) return 'no sticker feature: the stack of the node above answers for it';
  const objects = record.objects === null ? 'no list' : record.objects.join(' ') || 'empty';
  const faces = Object.entries(record.faces).map(([face, names]) => `face ${face}: ${names.join(' ')}`);
  return [`objects: ${objects}`, ...faces].join('\n');
}

function badge(text) {
  const mark = document.createElement('span');
  mark.className = 'badge';
  mark.textContent = text;
  return mark;
}
