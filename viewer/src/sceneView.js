// The 3D view: the glb's scene, each occurrence's meshes drawn as its look
// in the chosen round asks. The parts drawn in one material are merged into
// one geometry, in world coordinates, so a scene of many occurrences takes
// a few draw calls, not one per occurrence (nor per instance: a software
// renderer draws instances one by one).
import * as THREE from 'three';
import { GLTFLoader } from 'three/examples/jsm/loaders/GLTFLoader.js';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';

import { mergeParts, partSignature } from './mergeParts.js';

const stackMaterial = new THREE.MeshLambertMaterial({ vertexColors: true });
const ghostMaterial = new THREE.MeshBasicMaterial({
  color: 0x808080, transparent: true, opacity: 0.06, depthWrite: false,
});
const absentMaterial = new THREE.MeshLambertMaterial({
  color: 0x505050, transparent: true, opacity: 0.35, depthWrite: false,
});
const highlightMaterial = new THREE.MeshBasicMaterial({ color: 0xffffff });

export async function loadGlb(base64) {
  const response = await fetch(`data:application/octet-stream;base64,${base64}`);
  const buffer = await response.arrayBuffer();
  return new Promise((resolve, reject) => new GLTFLoader().parse(buffer, '', resolve, reject));
}

// Each mesh of the model with the index of the glTF node (the occurrence)
// it belongs to, its place in the world and its own material.
function modelParts(gltf) {
  const nodeOf = (object) => gltf.parser.associations.get(object)?.nodes;
  const parts = [];
  gltf.scene.updateMatrixWorld(true);
  gltf.scene.traverse((object) => {
    if (!object.isMesh) return;
    let owner = object;
    while (owner && nodeOf(owner) === undefined) owner = owner.parent;
    if (!owner) return;
    parts.push({
      occurrence: nodeOf(owner),
      geometry: object.geometry,
      own: object.material,
      matrix: object.matrixWorld.clone(),
    });
  });
  return parts;
}

export class SceneView {
  constructor(container, gltf) {
    this.renderer = new THREE.WebGLRenderer({ antialias: false, preserveDrawingBuffer: true });
    this.renderer.setPixelRatio(1);
    this.renderer.setClearColor(0x1d1f24);
    container.appendChild(this.renderer.domElement);
    this.container = container;
    this.scene = new THREE.Scene();
    this.scene.add(new THREE.HemisphereLight(0xffffff, 0x444444, 2.2));
    this.camera = new THREE.PerspectiveCamera(45, 1, 0.01, 1000);
    this.camera.add(new THREE.DirectionalLight(0xffffff, 1.2));
    this.scene.add(this.camera);
    this.model = gltf.scene;
    this.occurrenceCount = gltf.parser.json.nodes ? gltf.parser.json.nodes.length : 0;
    this.parts = modelParts(gltf);
    this.drawn = new THREE.Group();
    this.scene.add(this.drawn);
    this.controls = new OrbitControls(this.camera, this.renderer.domElement);
    this.controls.addEventListener('change', () => this.render());
    new ResizeObserver(() => this.resize()).observe(container);
    this.resize();
    this.fit();
  }

  resize() {
    const width = Math.max(1, this.container.clientWidth);
    const height = Math.max(1, this.container.clientHeight);
    this.renderer.setSize(width, height);
    this.camera.aspect = width / height;
    this.camera.updateProjectionMatrix();
    this.render();
  }

  // The whole model in view, from a corner above it.
  fit() {
    const box = new THREE.Box3().setFromObject(this.model);
    if (box.isEmpty()) return;
    const centre = box.getCenter(new THREE.Vector3());
    const radius = box.getSize(new THREE.Vector3()).length() / 2 || 1;
    const distance = radius / Math.sin((this.camera.fov * Math.PI) / 360);
    this.camera.near = distance / 100;
    this.camera.far = distance * 10;
    this.camera.position.copy(centre).add(new THREE.Vector3(1, 0.7, 1.2).normalize().multiplyScalar(distance));
    this.camera.updateProjectionMatrix();
    this.controls.target.copy(centre);
    this.controls.update();
    this.render();
  }

  // `look(occurrence)` says how the meshes of an occurrence (a glTF node
  // index) are drawn: { colour } for its stack, 'own' for the asset's
  // material, 'absent', 'ghost' or 'highlight'.
  paint(look) {
    const looks = new Array(this.occurrenceCount);
    const groups = new Map();
    for (const part of this.parts) {
      if (looks[part.occurrence] === undefined) looks[part.occurrence] = look(part.occurrence);
      const how = looks[part.occurrence];
      const material =
        how === 'own' ? part.own
        : how === 'absent' ? absentMaterial
        : how === 'ghost' ? ghostMaterial
        : how === 'highlight' ? highlightMaterial
        : stackMaterial;
      const key = `${material.uuid} ${partSignature(part)}`;
      if (!groups.has(key)) groups.set(key, { material, parts: [], colours: [] });
      const group = groups.get(key);
      group.parts.push(part);
      group.colours.push(material === stackMaterial ? how.colour : null);
    }
    for (const mesh of this.drawn.children) mesh.geometry.dispose();
    this.drawn.clear();
    for (const group of groups.values()) {
      const colours = group.material === stackMaterial ? group.colours : null;
      const mesh = new THREE.Mesh(mergeParts(group.parts, colours), group.material);
      mesh.frustumCulled = false;
      this.drawn.add(mesh);
    }
    this.render();
  }

  render() {
    this.renderer.render(this.scene, this.camera);
  }

  // Draw calls of the last frame.
  drawCalls() {
    return this.renderer.info.render.calls;
  }
}
