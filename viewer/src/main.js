// The page that kel_rba_demo --html writes: the scene's tree, a legend of
// sticker stacks and, where the page holds a glb, the 3D view coloured by
// stack, for the round chosen in the selector.
import { allStackKeys, presence, readPageData } from './pageData.js';
import { stackColours } from './stackColours.js';
import { SceneView, loadGlb, occurrencesOf } from './sceneView.js';
import { TreePanel } from './treePanel.js';
import { LegendPanel } from './legendPanel.js';
import { makeLayout } from './layout.js';

function element(id) {
  return document.getElementById(id);
}

// The record of an occurrence in a round: its own, else that of its nearest
// ancestor that any round recorded; null where that round lacks it.
function answering(pageData, roundIndex, chain) {
  for (const path of chain) {
    if (!pageData.tree.has(path)) continue;
    if (presence(pageData, roundIndex, path) !== 'present') return null;
    return pageData.rounds[roundIndex].byPath.get(path);
  }
  return undefined;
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
    element('title').textContent = data.scene;
    element('facts').textContent = [data.stickers && `stickers: ${data.stickers}`, data.view && `view: ${data.view}`]
      .filter(Boolean)
      .join(' \u00b7 ');
    this.tree = new TreePanel(element('tree'), this.pageData, this.colours, (path) => {
      this.selected = path;
      this.paint();
    });
    this.legend = new LegendPanel(element('legend'), this.keys, this.colours, (key) => {
      this.isolated = key;
      this.update();
    });
    if (gltf) {
      element('view').classList.remove('none');
      this.view = new SceneView(element('view'), gltf);
      this.occurrences = occurrencesOf(gltf.scene);
      element('fit').addEventListener('click', () => this.view.fit());
    } else {
      element('page').classList.add('tree-only');
    }
    this.fillRounds();
    this.update();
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

  // Occurrences per stack in the chosen round: of the glb where there is
  // one, else of the view's nodes.
  counts() {
    const counts = new Map();
    const add = (key) => counts.set(key, (counts.get(key) || 0) + 1);
    if (this.occurrences) {
      for (const occurrence of this.occurrences) {
        const record = answering(this.pageData, this.round, occurrence.chain);
        if (record) add(record.key);
        else if (record === undefined) add('');
      }
    } else {
      for (const record of this.pageData.rounds[this.round].byPath.values()) add(record.key);
    }
    return counts;
  }

  update() {
    this.legend.show(this.counts(), this.occurrences ? 'occurrences' : 'nodes');
    this.tree.show(this.round);
    this.paint();
  }

  paint() {
    if (!this.view) return;
    const chains = new Map(this.occurrences.map((o) => [o.path, o.chain]));
    this.view.paint((path) => {
      const chain = chains.get(path);
      if (this.selected && chain.includes(this.selected)) return 'highlight';
      const record = answering(this.pageData, this.round, chain);
      if (record === null) return 'absent';
      const key = record ? record.key : '';
      if (this.isolated !== null && key !== this.isolated) return 'ghost';
      if (this.ownLook) return 'own';
      return { key, colour: this.colours.get(key) };
    });
  }
}

async function start() {
  makeLayout();
  const data = JSON.parse(element('kel-data').textContent);
  const glb = element('kel-glb');
  const gltf = glb && glb.textContent.trim() ? await loadGlb(glb.textContent.trim()) : null;
  window.kelViewer = new Viewer(data, gltf);
  document.documentElement.dataset.ready = 'true';
}

start().catch((error) => {
  element('status').textContent = `The page could not be shown: ${error.message || error}`;
  console.error(error);
});
