// Opens the page that kel_rba_demo --html wrote in headless Chromium and
// checks what it shows against the JSON report and the glb of the same run:
//   node check_page.mjs WORK [SCREENSHOT]
// (WORK holds page.html, report.json and scene.glb.)
// Environment: KEL_CHROMIUM (the browser), KEL_NODE_MODULES (playwright-core).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { countStacks, glbJson, glbStacks, pageHasGlb, roundOccurrenceCounts } from './expected.mjs';
import { countPixels, decodePng, pixelsPerColour } from './pixels.mjs';

const [work, screenshotPath] = process.argv.slice(2);
const report = JSON.parse(readFileSync(join(work, 'report.json'), 'utf8'));
const stacks = glbStacks(glbJson(readFileSync(join(work, 'scene.glb'))));
const withView = pageHasGlb(readFileSync(join(work, 'page.html'), 'utf8'));
const counts = roundOccurrenceCounts(report);
const { chromium } = createRequire(join(process.env.KEL_NODE_MODULES, 'playwright-core'))('playwright-core');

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
  await page.goto(pathToFileURL(resolve(work, 'page.html')).href);
  await page.waitForSelector('html[data-ready="true"]', { timeout: 60000 });
  const legend = () =>
    page.$$eval('#legend .entry', (entries) =>
      entries.map((e) => ({ key: e.dataset.stack, colour: e.dataset.colour, count: Number(e.dataset.count) })));
  const shownCounts = async () =>
    Object.fromEntries((await legend()).filter((e) => e.count > 0).map((e) => [e.key, e.count]));
  const rows = () =>
    page.$$eval('#tree .row', (list) =>
      list.map((row) => ({
        path: row.dataset.path,
        absent: row.classList.contains('absent'),
        folded: row.querySelector('.toggle')?.textContent === '\u25b8',
        stack: row.querySelector('.stack')?.textContent,
      })));

  check('the page is ready with no console error', () => assert.deepEqual(errors, []));
  const options = await page.$$eval('#round option', (list) => list.map((o) => o.selected));
  check('the round selector lists every round, the last chosen', () => {
    assert.equal(options.length, report.rounds.length);
    assert.equal(options.at(-1), true);
  });

  // Each round's legend counts all its occurrences; the last round's, per
  // stack, those of the glb.
  for (let r = 0; r < counts.length; ++r) {
    await page.selectOption('#round', String(r));
    const shown = await shownCounts();
    check(`round ${r + 1}: the legend counts its ${counts[r]} occurrences`, () =>
      assert.equal(Object.values(shown).reduce((a, b) => a + b, 0), counts[r]));
    if (r === counts.length - 1)
      check("the last round's legend counts the glb's occurrences per stack", () =>
        assert.deepEqual(shown, countStacks(stacks)));
  }
  const lastRows = await rows();
  check("the last round's rows show the glb's stacks, one row per occurrence, and only occurrences it lacks as absent", () => {
    assert.ok(lastRows.length > 0);
    // Rows and glb nodes are both depth first: the k-th present row of a
    // path is the k-th occurrence of that path (a child listed twice, or
    // siblings named alike, share one).
    const byPath = new Map();
    for (const [path, stack] of stacks) byPath.set(path, [...(byPath.get(path) || []), stack]);
    for (const row of lastRows) {
      const left = byPath.get(row.path) || [];
      if (row.absent) {
        assert.ok(!byPath.has(row.path) || lastRows.some((r) => r.path === row.path && !r.absent), row.path);
        continue;
      }
      assert.ok(left.length > 0, `a row too many for ${row.path}`);
      const stack = left.shift();
      assert.equal(row.stack, stack === '' ? '(no stack)' : stack, row.path);
    }
    if (!lastRows.some((row) => row.folded))
      for (const [path, left] of byPath) assert.equal(left.length, 0, `occurrences without a row at ${path}`);
  });

  if (withView) {
    const entries = (await legend()).filter((e) => e.count > 0);
    const view = await page.$('#view canvas');
    const shot = async () => decodePng(await view.screenshot());
    const image = await shot();
    const total = image.width * image.height;
    const coloured = pixelsPerColour(image, entries);
    const share = Object.values(coloured).reduce((a, b) => a + b, 0) / total;
    if (screenshotPath) await page.screenshot({ path: screenshotPath });
    if (entries.every((e) => e.key === '')) {
      check("without stickers, the view shows the model in the asset's own look", () => {
        assert.deepEqual(coloured, {});
        const model = total - countPixels(image, (r, g, b) => r === 0x1d && g === 0x1f && b === 0x24);
        assert.ok(model > total * 0.05, `model pixels ${model}`);
      });
    } else {
      check("the view shows the model in the legend's colours", () => assert.ok(share > 0.01, `share ${share}`));
      await checkIsolating(entries, coloured, shot);
    }
    // The highlight is pure white, which shaded stack colours never are.
    const white = (image) => countPixels(image, (r, g, b) => r === 255 && g === 255 && b === 255);
    await page.click('#tree .row');
    const lit = white(await shot());
    await page.click('#tree .row');
    const unlit = white(await shot());
    check('a click on the root row highlights its occurrences, a second ends it', () => {
      assert.ok(lit > total * 0.01, `lit ${lit}`);
      assert.equal(unlit, white(image));
    });
  }
  check('no console error after the clicks', () => assert.deepEqual(errors, []));

  async function checkIsolating(entries, coloured, shot) {
    const isolated = entries.filter((e) => coloured[e.key] > 0).at(-1);
    const entry = `#legend .entry[data-stack="${isolated.key.replace(/"/g, '\\"')}"]`;
    await page.click(entry);
    const alone = pixelsPerColour(await shot(), entries);
    check(`isolating "${isolated.key}" leaves no other legend colour`, () => {
      assert.ok(alone[isolated.key] > 0);
      for (const [key, count] of Object.entries(alone)) if (key !== isolated.key) assert.equal(count, 0, key);
    });
    await page.click(entry);
  }
} finally {
  await browser.close();
}
console.log(`${failures.length ? 'FAILED' : 'passed'}: ${failures.length} of the page's checks failed`);
process.exit(failures.length ? 1 : 0);
