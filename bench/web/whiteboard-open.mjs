#!/usr/bin/env node
// A board of 2,000 elements (rectangles, ellipses and text, solid-filled so the middle of the view
// is always covered), opened from the boards list in Chromium: the time from the click to the
// scene drawn (the middle of the editor's canvas no longer the background), the first opening
// (the editor's code fetched and compiled) and then warm ones; then ten edits, each saved into
// the local database 400 ms after it, with the main-thread time of each save's serialization.
//
// Usage: node bench/web/whiteboard-open.mjs [--elements 2000] [--runs 5]
// Needs builds of the devserver and the web client. Not part of the test command.
import { ALBORZ, startRig } from './chat-bench-rig.mjs';

const argument = (name, fallback) => {
  const index = process.argv.indexOf(name);
  return index >= 0 ? Number(process.argv[index + 1]) : fallback;
};
const ELEMENTS = argument('--elements', 2000);
const RUNS = argument('--runs', 5);
const EDITS = 10;

/** A grid of touching, filled shapes; every tenth is text. */
function scene(count) {
  const columns = Math.ceil(Math.sqrt(count * 1.5));
  const elements = Array.from({ length: count }, (_, index) => {
    const base = {
      id: `bench-${index}`,
      x: (index % columns) * 40,
      y: Math.floor(index / columns) * 30,
      width: 40,
      height: 30,
      angle: 0,
      strokeColor: '#1e1e1e',
      backgroundColor: '#ffc9c9',
      fillStyle: 'solid',
      strokeWidth: 1,
      strokeStyle: 'solid',
      roughness: 1,
      opacity: 100,
      groupIds: [],
      seed: index + 1,
      version: 1,
      versionNonce: index + 1,
      isDeleted: false,
      boundElements: null,
      locked: false,
    };
    if (index % 10 === 9) {
      return { ...base, type: 'text', text: `متن ${index}`, originalText: `متن ${index}`, fontSize: 16, fontFamily: 5, textAlign: 'left', verticalAlign: 'top', lineHeight: 1.25, containerId: null, autoResize: true };
    }
    return { ...base, type: index % 10 === 4 ? 'ellipse' : 'rectangle' };
  });
  return { type: 'excalidraw', version: 2, elements, appState: { viewBackgroundColor: '#ffffff' } };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const rig = await startRig();
try {
  const app = rig.devserver.app;
  const inject = (method, url, token, payload) =>
    app.inject({ method, url, headers: { host: ALBORZ, 'content-type': 'application/json', ...(token ? { authorization: `Bearer ${token}` } : {}) }, payload: payload && JSON.stringify(payload) });
  const { accessToken } = (await inject('POST', '/v1/auth/login', null, { email: 'user1@alborz.localhost', password: 'braxo-demo' })).json();
  const board = (await inject('POST', '/v1/whiteboards', accessToken, { timezone: 'Asia/Tehran', title: 'بوم سنجش' })).json();
  const saved = await inject('PATCH', `/v1/whiteboards/${board.id}`, accessToken, { content: scene(ELEMENTS) });
  if (saved.statusCode !== 200) throw new Error(`the scene was not stored: ${saved.statusCode} ${saved.body}`);
  console.log(`board of ${ELEMENTS} elements: ${(saved.body.length / 1024 / 1024).toFixed(1)} MB of JSON`);

  const { page } = await rig.signIn('user1@alborz.localhost');
  const opens = [];
  for (let run = 0; run < RUNS; run += 1) {
    await page.goto(`${rig.origin}/panel/whiteboard`);
    await page.locator(`a[href="/panel/whiteboard/${board.id}"]`).first().waitFor();
    opens.push(
      await page.evaluate(async (id) => {
        const begin = performance.now();
        document.querySelector(`a[href="/panel/whiteboard/${id}"]`).click();
        await new Promise((resolve) => {
          const check = () => {
            const canvas = document.querySelector('.excalidraw canvas.static');
            if (canvas && canvas.width > 0) {
              const [r, g, b] = canvas.getContext('2d').getImageData(canvas.width >> 1, canvas.height >> 1, 1, 1).data;
              if (!(r > 250 && g > 250 && b > 250)) return resolve();
            }
            requestAnimationFrame(check);
          };
          check();
        });
        return performance.now() - begin;
      }, board.id),
    );
  }
  const [cold, ...warm] = opens;
  console.log(`click to the scene drawn: ${opens.map((ms) => Math.round(ms)).join(', ')} ms; first (code fetched) ${Math.round(cold)} ms, later median ${Math.round(median(warm.length ? warm : [cold]))} ms (goal ≤ 1,500 ms)`);

  // Ten edits: a rectangle drawn each time, then the save that follows it.
  const box = await page.locator('.excalidraw canvas.interactive').boundingBox();
  for (let edit = 0; edit < EDITS; edit += 1) {
    const before = await page.evaluate(() => performance.getEntriesByName('whiteboard-save-serialize').length);
    await page.locator('label', { has: page.getByTestId('toolbar-rectangle') }).click();
    const x = box.x + 260 + edit * 30;
    const y = box.y + 110 + edit * 20;
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + 30, y + 20);
    await page.mouse.move(x + 60, y + 40);
    await page.mouse.up();
    await page.waitForFunction((count) => performance.getEntriesByName('whiteboard-save-serialize').length > count, before);
  }
  const saves = await page.evaluate(() => performance.getEntriesByName('whiteboard-save-serialize').map((entry) => entry.duration));
  const recent = saves.slice(-EDITS);
  console.log(`local save, main thread (serializing ${ELEMENTS + EDITS} elements): median ${median(recent).toFixed(1)} ms, worst ${Math.max(...recent).toFixed(1)} ms over ${recent.length} saves (goal ≤ 50 ms)`);
} finally {
  await rig.stop();
}
