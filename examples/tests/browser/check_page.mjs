// Opens a page that kel_rba_demo --html wrote in headless Chromium and checks
// what it shows against the host's JSON report of the same run:
//   node check_page.mjs PAGE REPORT [SCREENSHOT]
// Environment: KEL_CHROMIUM (the browser), KEL_NODE_MODULES (playwright-core).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { countValues, glbJsonOfPage, glbStackCounts, nodeStacks } from './expected.mjs';
import { decodePng, pixelsPerColour } from './pixels.mjs';

const [pagePath, reportPath, screenshotPath] = process.argv.slice(2);
const report = JSON.parse(readFileSync(reportPath, 'utf8'));
const gltf = glbJsonOfPage(readFileSync(pagePath, 'utf8'));
const { chromium } = createRequire(join(process.env.KEL_NODE_MODULES, 'playwright-core'))('playwright-core');

const rounds = report.rounds.map((round) => nodeStacks(round.views[0].tree));
const failures = [];
function check(what, test) {
  try {
    test();
    console.log(`ok: ${what}`);
  } catch (error) {
    failures.push(what);
    console.log(`FAILED: ${what}\n${error.message}`);
  }
}

// Never a browser of playwright's own: the system's, CPU rendering.
const browser = await chromium.launch({
  executablePath: process.env.KEL_CHROMIUM,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
try {
  const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
  const errors = [];
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(pathToFileURL(resolve(pagePath)).href);
  await page.waitForSelector('html[data-ready="true"]', { timeout: 60000 });
  const legend = () =>
    page.$$eval('#legend .entry', (entries) =>
      entries.map((e) => ({ key: e.dataset.stack, colour: e.dataset.colour, count: Number(e.dataset.count) })));
  const shownCounts = async () =>
    Object.fromEntries((await legend()).filter((e) => e.count > 0).map((e) => [e.key, e.count]));

  check('the page is ready with no console error', () => assert.deepEqual(errors, []));
  const options = await page.$$eval('#round option', (list) => list.map((o) => o.selected));
  check('the round selector lists every round, the last chosen', () => {
    assert.equal(options.length, report.rounds.length);
    assert.equal(options.at(-1), true);
  });

  if (gltf) {
    const expected = glbStackCounts(gltf);
    const shown = await shownCounts();
    check("the legend counts the glb's occurrences per stack", () => assert.deepEqual(shown, expected));
  }
  // Each round's legend (tree-only) and its tree rows, against the report.
  for (let r = 0; r < rounds.length; ++r) {
    await page.selectOption('#round', String(r));
    if (!gltf) {
      const shown = await shownCounts();
      check(`round ${r + 1}: the legend counts the view's nodes per stack`, () =>
        assert.deepEqual(shown, countValues(rounds[r])));
    }
    const rows = await page.$$eval('#tree .row', (list) =>
      list.map((row) => ({ path: row.dataset.path, absent: row.classList.contains('absent'), stack: row.querySelector('.stack')?.textContent })));
    const byReportPath = new Map([...rounds[r]].map(([path, stack]) => [path, stack]));
    check(`round ${r + 1}: each tree row is absent exactly where the round lacks it`, () => {
      assert.ok(rows.length > 0);
      const unquoted = (path) => path.replace(/"((?:[^"\\]|\\.)*)"/g, (_, name) => name.replace(/\\(.)/g, '$1'));
      for (const row of rows) {
        const stack = byReportPath.get(unquoted(row.path));
        assert.equal(row.absent, stack === undefined, row.path);
        if (stack !== undefined) assert.equal(row.stack, stack === '' ? '(no stack)' : stack, row.path);
      }
    });
  }
  await page.selectOption('#round', String(rounds.length - 1));

  if (gltf) {
    const entries = (await legend()).filter((e) => e.count > 0);
    const view = await page.$('#view canvas');
    const shot = async () => decodePng(await view.screenshot());
    const image = await shot();
    const total = image.width * image.height;
    const coloured = pixelsPerColour(image, entries);
    const share = Object.values(coloured).reduce((a, b) => a + b, 0) / total;
    check("the view shows the model in the legend's colours", () => assert.ok(share > 0.01, `share ${share}`));
    if (screenshotPath) await page.screenshot({ path: screenshotPath });

    const isolated = entries.filter((e) => coloured[e.key] > 0).at(-1);
    await page.click(`#legend .entry[data-stack="${isolated.key.replace(/"/g, '\\"')}"]`);
    const alone = pixelsPerColour(await shot(), entries);
    check(`isolating "${isolated.key}" leaves no other legend colour`, () => {
      assert.ok(alone[isolated.key] > 0);
      for (const [key, count] of Object.entries(alone)) if (key !== isolated.key) assert.equal(count, 0, key);
    });
    await page.click(`#legend .entry[data-stack="${isolated.key.replace(/"/g, '\\"')}"]`);

    const highlight = (image) => {
      let white = 0;
      for (let i = 0; i < image.pixels.length; i += 4) white += image.pixels[i] === 255 && image.pixels[i + 1] === 255 && image.pixels[i + 2] === 255;
      return white;
    };
    await page.click('#tree .row');
    const lit = highlight(await shot());
    await page.click('#tree .row');
    const unlit = highlight(await shot());
    check('a click on the root row highlights its occurrences, a second ends it', () => {
      assert.ok(lit > total * 0.01, `lit ${lit}`);
      assert.equal(unlit, 0);
    });
  }
  check('no console error after the clicks', () => assert.deepEqual(errors, []));
} finally {
  await browser.close();
}
console.log(`${failures.length ? 'FAILED' : 'passed'}: ${failures.length} of the page's checks failed`);
process.exit(failures.length ? 1 : 0);
