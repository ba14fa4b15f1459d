// The pages of kel_rba_demo --html on the milk truck, the two-cylinder
// engine, the IFC building and a generated scene of 100,101 occurrences:
// what writing the page costs the host, the page's size, how long headless
// Chromium takes to make it interactive, and its frame time while orbiting.
// Each figure comes with a baseline from the same run: the host's run
// without --html, and the frame time of the glb drawn as the loader made it
// (one draw call per mesh), in the same page.
//   node bench/page/page_benchmark.mjs BUILD [FRAMES]
// BUILD is a build folder with the viewer (build/default); Chromium is
// Debian's (`chromium` on the path, or KEL_CHROMIUM).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const build = resolve(process.argv[2] || 'build/default');
const frames = Number(process.argv[3] || 20);
const demo = join(build, 'examples/demo/kel_rba_demo');
const { chromium } = createRequire(join(build, 'viewer/package/node_modules/'))('playwright-core');
const chromiumFile = process.env.KEL_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium']).toString().trim();
const models = execFileSync('sh', ['-c', 'dpkg -L assimp-testmodels | grep -m1 /models$']).toString().trim();
const work = mkdtempSync(join(tmpdir(), 'kel-page-benchmark-'));

// A root, 100 groups of 500 leaves, each leaf showing one triangle: the
// host's tree has an occurrence per node and one per leaf's mesh.
function generatedScene() {
  const groups = 100;
  const leaves = 500;
  const nodes = [{ name: 'root', children: Array.from({ length: groups }, (_, g) => 1 + g) }];
  for (let g = 0; g < groups; ++g)
    nodes.push({ name: `group${g}`, translation: [0, g, 0], children: Array.from({ length: leaves }, (_, l) => 1 + groups + g * leaves + l) });
  for (let g = 0; g < groups; ++g)
    for (let l = 0; l < leaves; ++l) nodes.push({ name: `leaf${l}`, mesh: 0, translation: [l, 0, 0] });
  return JSON.stringify({
    asset: { version: '2.0' }, scene: 0, scenes: [{ nodes: [0] }],
    buffers: [{ byteLength: 36, uri: 'data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA' }],
    bufferViews: [{ buffer: 0, byteLength: 36 }],
    accessors: [{ bufferView: 0, componentType: 5126, count: 3, type: 'VEC3', min: [0, 0, 0], max: [1, 1, 0] }],
    meshes: [{ name: 'triangle', primitives: [{ attributes: { POSITION: 0 } }] }],
    nodes,
  });
}

const generated = join(work, 'generated.gltf');
writeFileSync(generated, generatedScene());
const scenes = [
  ['truck', [`${models}/glTF/CesiumMilkTruck/CesiumMilkTruck.gltf`, '--stickers', 'examples/tests/truck.stickers']],
  ['engine', [`${models}/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb`, '--stickers', 'examples/tests/engine.stickers']],
  ['IFC building', [`${models}/IFC/AC14-FZK-Haus.ifc`]],
  ['generated 100k', [generated]],
];

function seconds(args) {
  const start = process.hrtime.bigint();
  execFileSync(demo, ['-q', '--scene', ...args], { stdio: ['ignore', 'ignore', 'inherit'] });
  return Number(process.hrtime.bigint() - start) / 1e9;
}

// Milliseconds per frame while the camera goes round the model; every frame
// is read back, so that it is drawn before the next.
function frameTime(page, count) {
  return page.evaluate((count) => {
    const view = window.kelViewer.view;
    const gl = view.renderer.getContext();
    const pixel = new Uint8Array(4);
    const target = view.controls.target;
    const start = performance.now();
    for (let i = 0; i < count; ++i) {
      const dx = view.camera.position.x - target.x;
      const dz = view.camera.position.z - target.z;
      const angle = 0.05;
      view.camera.position.x = target.x + dx * Math.cos(angle) - dz * Math.sin(angle);
      view.camera.position.z = target.z + dx * Math.sin(angle) + dz * Math.cos(angle);
      view.camera.lookAt(target);
      view.render();
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    }
    return { ms: (performance.now() - start) / count, calls: view.drawCalls() };
  }, count);
}

const browser = await chromium.launch({
  executablePath: chromiumFile,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
const rows = [];
try {
  for (const [name, args] of scenes) {
    const page = join(work, 'page.html');
    const glb = join(work, 'scene.glb');
    const plain = seconds(args);
    const withPage = seconds([...args, '--html', page]);
    seconds([...args, '--glb', glb]);
    const tab = await browser.newPage({ viewport: { width: 1200, height: 800 } });
    const start = Date.now();
    await tab.goto(pathToFileURL(page).href);
    await tab.waitForSelector('html[data-ready="true"]', { timeout: 120000 });
    const ready = Date.now() - start;
    const marks = await tab.evaluate(() => Object.fromEntries(performance.getEntriesByType('mark').map((m) => [m.name, m.startTime])));
    const ours = await frameTime(tab, frames);
    await tab.evaluate(() => {
      const view = window.kelViewer.view;
      view.scene.remove(view.drawn);
      view.scene.add(view.model);
    });
    const loaded = await frameTime(tab, Math.max(2, Math.round(frames / 10)));
    await tab.close();
    rows.push({
      scene: name,
      'host s': plain.toFixed(2),
      'with --html s': withPage.toFixed(2),
      'page MB': (statSync(page).size / 1e6).toFixed(2),
      'glb MB': (statSync(glb).size / 1e6).toFixed(2),
      'ready ms': ready,
      'glb loaded ms': Math.round(marks['kel-glb-loaded'] - marks['kel-data-read']),
      'draw calls': ours.calls,
      'frame ms': ours.ms.toFixed(1),
      'as loaded: calls': loaded.calls,
      'as loaded: frame ms': loaded.ms.toFixed(1),
      'frame ratio': (ours.ms / loaded.ms).toFixed(3),
    });
  }
} finally {
  await browser.close();
  rmSync(work, { recursive: true, force: true });
}
console.table(rows);
