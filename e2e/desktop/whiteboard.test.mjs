// The whiteboard editor in the real app (Qt WebEngine's Chromium 102, the host's page policy and
// asset scheme): it opens in Persian with no policy violation or script error, and Persian text
// typed on the board is drawn and reaches the server.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { DesktopApp, ensureDisplay, waitFor } from './desktop-app.mjs';
import { signInAs } from './devserver-api.mjs';
import { startDevserver } from './devserver-process.mjs';
import { connectAndSignIn } from './first-sign-in.mjs';

const ALBORZ = 'alborz.localhost';
const TEXT = 'سلام بوم';

// Everything the page reports as going wrong from here on: policy violations, uncaught errors and
// rejections, and console errors.
const COLLECT_PROBLEMS = `(() => {
  const problems = (window.__editorProblems = []);
  document.addEventListener('securitypolicyviolation', (event) => problems.push('policy: ' + event.violatedDirective + ' ' + event.blockedURI));
  window.addEventListener('error', (event) => problems.push('error: ' + event.message));
  window.addEventListener('unhandledrejection', (event) => problems.push('rejection: ' + String(event.reason)));
  const consoleError = console.error.bind(console);
  console.error = (...parts) => {
    problems.push('console: ' + parts.map(String).join(' '));
    consoleError(...parts);
  };
  return true;
})()`;

describe('the whiteboard editor in the real app', () => {
  const dataDir = mkdtempSync(join(tmpdir(), 'braxo-desk-whiteboard-'));
  let devserver;
  let display;
  let app;
  let main;
  let ali;

  before(async () => {
    devserver = await startDevserver();
    display = await ensureDisplay();
    app = await DesktopApp.start({ display: display.display, dataDir, env: { BRAXO_DEV_TRUSTED_CERT: devserver.trustedCertificate } });
    main = await app.page('index.html');
    ali = await signInAs(ALBORZ, `user1@${ALBORZ}`);
  });

  after(async () => {
    main?.close();
    await app?.stop();
    display?.stop();
    await devserver?.stop();
    rmSync(dataDir, { recursive: true, force: true });
  });

  /** Clicks the centre of what `expression` finds, as a mouse would. */
  const clickAt = async (expression, what) => {
    const box = await waitFor(
      () => main.evaluate(`(() => { const e = ${expression}; if (!e) return null; const r = e.getBoundingClientRect(); return r.width > 0 ? { x: r.left + r.width / 2, y: r.top + r.height / 2 } : null; })()`),
      { what, timeoutMs: 30000 },
    );
    for (const type of ['mouseMoved', 'mousePressed', 'mouseReleased']) {
      await main.send('Input.dispatchMouseEvent', { type, x: box.x, y: box.y, button: 'left', clickCount: 1 });
    }
    return box;
  };

  it('opens a board without a policy violation or script error and draws Persian text that reaches the server', async () => {
    await connectAndSignIn(main, ALBORZ, `user1@${ALBORZ}`);
    await waitFor(async () => (await main.text()).includes('وایت بورد'), { what: 'the panel', timeoutMs: 40000 });
    await main.evaluate(COLLECT_PROBLEMS);
    const board = await ali.createWhiteboard();
    await main.evaluate(`location.hash = ${JSON.stringify(`#/panel/whiteboard/${board.id}`)}`);
    await waitFor(() => main.evaluate('!!document.querySelector(".excalidraw canvas.interactive")'), { what: 'the editor', timeoutMs: 60000 });

    // The editor speaks Persian, right to left: every tool is titled in Persian (none falls back
    // to English). Its texts are a script of the app's own; the page policy admits no other.
    const editor = await main.evaluate(`(() => ({
      titles: [...document.querySelectorAll('.excalidraw [title]')].map((element) => element.title),
      dir: document.documentElement.dir,
    }))()`);
    assert.ok(editor.titles.some((title) => title.startsWith('متن')), editor.titles.join(', '));
    assert.deepEqual(editor.titles.filter((title) => !/[\u0600-\u06ff]/.test(title)), []);
    assert.equal(editor.dir, 'rtl');

    await clickAt('document.querySelector("[data-testid=toolbar-text]")?.closest("label")', 'the text tool');
    const canvas = await main.evaluate('(() => { const r = document.querySelector(".excalidraw canvas.interactive").getBoundingClientRect(); return { x: r.left, y: r.top }; })()');
    const at = { x: canvas.x + 300, y: canvas.y + 250 };
    for (const type of ['mouseMoved', 'mousePressed', 'mouseReleased']) {
      await main.send('Input.dispatchMouseEvent', { type, x: at.x, y: at.y, button: 'left', clickCount: 1 });
    }
    await waitFor(() => main.evaluate('document.activeElement?.classList.contains("excalidraw-wysiwyg")'), { what: 'the text field on the board' });
    await main.send('Input.insertText', { text: TEXT });
    for (const type of ['keyDown', 'keyUp']) await main.send('Input.dispatchKeyEvent', { type, key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 });

    const saved = await waitFor(async () => {
      const { content } = await ali.whiteboard(board.id);
      return (content.elements ?? []).find((element) => element.type === 'text' && !element.isDeleted);
    }, { what: 'the text on the server', timeoutMs: 30000 });
    assert.equal(saved.text, TEXT);

    // The text is painted: dark pixels on the board's canvas around where it was typed.
    const inked = await waitFor(() => main.evaluate(`(() => {
      const canvas = document.querySelector('.excalidraw canvas.static');
      const scale = canvas.width / canvas.getBoundingClientRect().width;
      const box = canvas.getBoundingClientRect();
      const x = Math.round((${at.x} - box.left - 20) * scale), y = Math.round((${at.y} - box.top - 20) * scale);
      const pixels = canvas.getContext('2d').getImageData(x, y, Math.round(260 * scale), Math.round(60 * scale)).data;
      let dark = 0;
      for (let i = 0; i < pixels.length; i += 4) if (pixels[i] < 100 && pixels[i + 1] < 100 && pixels[i + 2] < 100 && pixels[i + 3] > 200) dark++;
      return dark > 30 ? dark : 0;
    })()`), { what: 'the text drawn on the canvas' });
    assert.ok(inked > 30);

    // The editor's fonts came from the app itself.
    const fontSources = await main.evaluate(`performance.getEntriesByType('resource').map((entry) => entry.name).filter((name) => name.endsWith('.woff2'))`);
    assert.ok(fontSources.every((name) => name.startsWith('braxo://app/')), fontSources.join(', '));
    assert.deepEqual(await main.evaluate('window.__editorProblems'), []);
  });
});
