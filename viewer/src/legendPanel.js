// The legend: each stack with its colour and how many occurrences have it in
// the chosen round. A click isolates that stack; a second click, or a click
// on another, changes or ends it.
export class LegendPanel {
  constructor(container, keys, colours, onIsolate) {
    this.container = container;
    this.keys = keys;
    this.colours = colours;
    this.onIsolate = onIsolate;
    this.isolated = null;
  }

  show(counts) {
    this.container.replaceChildren();
    const heading = document.createElement('h2');
    heading.textContent = 'Stacks (occurrences per stack)';
    this.container.appendChild(heading);
    for (const key of this.keys) {
      const item = document.createElement('div');
      item.className = 'entry';
      item.dataset.stack = key;
      item.dataset.colour = this.colours.get(key);
      item.dataset.count = String(counts.get(key) || 0);
      if (this.isolated === key) item.classList.add('isolated');
      if (!counts.get(key)) item.classList.add('empty');
      const swatch = document.createElement('span');
      swatch.className = 'swatch';
      swatch.style.background = this.colours.get(key);
      const label = document.createElement('span');
      label.className = 'label';
      label.textContent = key === '' ? '(no stack)' : key;
      const count = document.createElement('span');
      count.className = 'count';
      count.textContent = item.dataset.count;
      item.append(swatch, label, count);
      item.addEventListener('click', () => {
        this.isolated = this.isolated === key ? null : key;
        this.onIsolate(this.isolated);
      });
      this.container.appendChild(item);
    }
  }
}
