// The 3D view: the glb's scene, each occurrence's meshes drawn with the
// material of its stack in the chosen round. Geometry stays shared; only
// the material differs between two occurrences of one mesh.
import * as THREE from 'three';
import { GLTFLoader } from 'three/examples/jsm/loaders/GLTFLoader.js';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';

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

// Each mesh with the occurrence path it belongs to: that of its nearest
// node that carries one.
function occurrenceMeshes(root) {
  const meshes = [];
  root.traverse((object) => {
    if (!object.isMesh) return;
    let owner = object;
    while (owner && !(owner.userData.kel && owner.userData.kel.path !== undefined))
      owner = owner.parent;
    if (owner) meshes.push({ mesh: object, path: owner.userData.kel.path, own: object.material });
  });
  return meshes;
}

// The glTF nodes that are occurrences, each with its chain of occurrence
// paths, itself first.
export function occurrencesOf(root) {
  const occurrences = [];
  root.traverse((object) => {
    const kel = object.userData.kel;
    if (!kel || kel.path === undefined) return;
    const chain = [];
    for (let node = object; node; node = node.parent)
      if (node.userData.kel && node.userData.kel.path !== undefined) chain.push(node.userData.kel.path);
    occurrences.push({ path: kel.path, chain });
  });
  return occurrences;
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
    const light = new THREE.DirectionalLight(0xffffff, 1.2);
    this.camera.add(light);
    this.scene.add(this.camera);
    this.model = gltf.scene;
    this.scene.add(this.model);
    this.meshes = occurrenceMeshes(this.model);
    this.controls = new OrbitControls(this.camera, this.renderer.domElement);
    this.controls.addEventListener('change', () => this.render());
    this.stackMaterials = new Map();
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

  materialFor(key, colour) {
    if (!this.stackMaterials.has(key))
      this.stackMaterials.set(key, new THREE.MeshLambertMaterial({ color: colour }));
    return this.stackMaterials.get(key);
  }

  // `look(path)` says how a mesh of that occurrence is drawn: { key, colour }
  // for its stack, 'own' for the asset's material, 'absent', 'ghost' or
  // 'highlight'.
  paint(look) {
    for (const entry of this.meshes) {
      const how = look(entry.path);
      if (how === 'own') entry.mesh.material = entry.own;
      else if (how === 'absent') entry.mesh.material = absentMaterial;
      else if (how === 'ghost') entry.mesh.material = ghostMaterial;
      else if (how === 'highlight') entry.mesh.material = highlightMaterial;
      else entry.mesh.material = this.materialFor(how.key, how.colour);
    }
    this.render();
  }

  render() {
    this.renderer.render(this.scene, this.camera);
  }
}
