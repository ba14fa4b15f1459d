// Parts of a model (a geometry placed by a world matrix) merged into one
// indexed geometry in world coordinates, with a colour per part where asked.
import * as THREE from 'three';

// The attributes a merged geometry keeps: what the page's materials and the
// asset's own ones read.
const kept = ['position', 'normal', 'uv', 'color'];

// Parts merge only where they have the same kept attributes.
export function partSignature(part) {
  return kept
    .map((name) => part.geometry.getAttribute(name))
    .map((attribute, i) => (attribute ? `${kept[i]}${attribute.itemSize}` : ''))
    .join(' ');
}

export function mergeParts(parts, colours) {
  const first = parts[0].geometry;
  const names = kept.filter((name) => first.getAttribute(name));
  const sizes = Object.fromEntries(names.map((name) => [name, first.getAttribute(name).itemSize]));
  if (colours) sizes.color = 3;
  let vertexCount = 0;
  let indexCount = 0;
  for (const { geometry } of parts) {
    const count = geometry.getAttribute('position').count;
    vertexCount += count;
    indexCount += geometry.index ? geometry.index.count : count;
  }
  const arrays = Object.fromEntries(Object.entries(sizes).map(([name, size]) => [name, new Float32Array(vertexCount * size)]));
  const index = new Uint32Array(indexCount);
  const vector = new THREE.Vector3();
  const normalMatrix = new THREE.Matrix3();
  const colour = new THREE.Color();
  let base = 0;
  let at = 0;
  parts.forEach((part, p) => {
    const { geometry, matrix } = part;
    const position = geometry.getAttribute('position');
    const normal = geometry.getAttribute('normal');
    normalMatrix.getNormalMatrix(matrix);
    for (let i = 0; i < position.count; ++i) {
      vector.fromBufferAttribute(position, i).applyMatrix4(matrix).toArray(arrays.position, (base + i) * 3);
      if (normal) vector.fromBufferAttribute(normal, i).applyMatrix3(normalMatrix).normalize().toArray(arrays.normal, (base + i) * 3);
    }
    for (const name of ['uv', 'color']) {
      const attribute = geometry.getAttribute(name);
      if (!attribute || (name === 'color' && colours)) continue;
      const size = sizes[name];
      for (let i = 0; i < attribute.count; ++i)
        for (let k = 0; k < size; ++k) arrays[name][(base + i) * size + k] = attribute.getComponent(i, k);
    }
    if (colours) {
      colour.set(colours[p]);
      for (let i = 0; i < position.count; ++i) colour.toArray(arrays.color, (base + i) * 3);
    }
    // A mirroring matrix turns the triangles' winding, which decides their front.
    const mirrored = matrix.determinant() < 0;
    const count = geometry.index ? geometry.index.count : position.count;
    for (let i = 0; i < count; ++i) {
      const corner = mirrored ? i - (i % 3) + [0, 2, 1][i % 3] : i;
      index[at++] = base + (geometry.index ? geometry.index.getX(corner) : corner);
    }
    base += position.count;
  });
  const merged = new THREE.BufferGeometry();
  for (const [name, array] of Object.entries(arrays)) merged.setAttribute(name, new THREE.BufferAttribute(array, sizes[name]));
  merged.setIndex(new THREE.BufferAttribute(index, 1));
  return merged;
}
