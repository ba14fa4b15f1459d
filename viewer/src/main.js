// The page that kel_rba_demo --html writes: the scene's occurrence tree, a
// legend of sticker stacks and, where the page holds a glb, the 3D view
// coloured by stack, for the round chosen in the selector.
import { allStackKeys, readPageData, stackCounts } from './pageData.js';
import { stackColours } from './stackColours.js';
import { SceneView, loadGlb } from './sceneView.js';
import { TreePanel } from './treePanel.js';
import { LegendPanel } from './legendPanel.js';
import { makeLayout } from './layout.js';

function element(id) {
  return document.getElementById(id);
}

class Viewer {
  constructor(data, gltf) {
    this.pageData = readPageData(data);
    this.keys = allStackKeys(this.pageData);
    this.colours = stackColours(this.keys);
    // A scene without any sticker keeps the asset's own look.
    this.ownLook = this.keys.every((key) => key === '');
    this.round = this.pageData.rounds.length - 1;
    this.isolated = null;
    this.selected = null;
    // Files by their names; where they lie, on hovering.
    const fileName = (path) => path.split('/').pop();
    element('title').textContent = fileName(data.scene);
    element('title').title = data.scene;
    const facts = element('facts');
    facts.textContent = [data.stickers && `stickers: ${fileName(data.stickers)}`, data.view && `view: ${data.view}`]
      .filter(Boolean)
      .join(' \u00b7 ');
    facts.title = data.stickers || '';
    this.tree = new TreePanel(element('tree'), this.pageData, this.colours, (id) => {
      this.selected = id;
      this.paint();
    });
    this.legend = new LegendPanel(element('legend'), this.keys, this.colours, (key) => {
      this.isolated = key;
      this.update();
    });
    if (gltf) {
      element('view').classList.remove('none');
      this.view = new SceneView(element('view'), gltf);
      this.glbIds = this.glbOccurrences();
      element('fit').addEventListener('click', () => this.view.fit());
    } else {
      element('page').classList.add('tree-only');
    }
    this.fillRounds();
    this.update();
  }

  // The glb holds the last round's occurrences, one node each, in the order
  // of the page data: node i is occurrence i.
  glbOccurrences() {
    const last = this.pageData.rounds.at(-1).occurrences;
    if (last.length !== this.view.occurrenceCount)
      throw new Error(`the glb has ${this.view.occurrenceCount} nodes for ${last.length} occurrences`);
    return last.map((occurrence) => occurrence.id);
  }

  fillRounds() {
    const select = element('round');
    this.pageData.rounds.forEach((round, index) => {
      const option = document.createElement('option');
      option.value = String(index);
      const changed = round.changes.size;
      option.textContent = `Round ${index + 1}: ${round.title}` + (index > 0 ? ` (${changed} changed)` : '');
      select.appendChild(option);
    });
    select.value = String(this.round);
    select.addEventListener('change', () => {
      this.round = Number(select.value);
      this.update();
    });
  }

  update() {
    this.legend.show(stackCounts(this.pageData.rounds[this.round]));
    this.tree.show(this.round);
    this.paint();
  }

  paint() {
    if (!this.view) return;
    const round = this.pageData.rounds[this.round];
    const selectedBelow = this.selected === null ? null : `${this.selected}\u0000`;
    this.view.paint((node) => {
      const id = this.glbIds[node];
      if (selectedBelow && (id === this.selected || id.startsWith(selectedBelow))) return 'highlight';
      const occurrence = round.byId.get(id);
      if (!occurrence) return 'absent';
      if (this.isolated !== null && occurrence.key !== this.isolated) return 'ghost';
      if (this.ownLook) return 'own';
      return { colour: this.colours.get(occurrence.key) };
    });
  }
}

async function start() {
  makeLayout();
  const data = JSON.parse(element('kel-data').textContent);
  performance.mark('kel-data-read');
  const glb = element('kel-glb');
  const gltf = glb && glb.textContent.trim() ? await loadGlb(glb.textContent.trim()) : null;
  performance.mark('kel-glb-loaded');
  window.kelViewer = new Viewer(data, gltf);
  performance.mark('kel-ready');
  document.documentElement.dataset.ready = 'true';
}

start().catch((error) => {
  element('status').textContent = `The page could not be shown: ${error.message || error}`;
  console.error(error);
});
