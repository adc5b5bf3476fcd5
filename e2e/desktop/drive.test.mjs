// The drive page in the real app: a file uploaded from disk is saved back through the host into
// the download folder, byte for byte, under a safe name that does not overwrite what is there;
// and a drive file sent to two conversations reaches both with its introduction.
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { DesktopApp, ensureDisplay, waitFor } from './desktop-app.mjs';
import { signInAs } from './devserver-api.mjs';
import { startDevserver } from './devserver-process.mjs';
import { connectAndSignIn } from './first-sign-in.mjs';

const ALBORZ = 'alborz.localhost';
// ":" and "?" are fine in a drive name but not in a saved file's name.
const DRIVE_NAME = 'گزارش:نهایی?.bin';
const SAVED_NAME = 'گزارش_نهایی_.bin';
const INTRODUCTION = 'گزارش نهایی را ببینید';

describe('the drive in the real app', () => {
  const dataDir = mkdtempSync(join(tmpdir(), 'braxo-desk-drive-'));
  const sourceDir = join(dataDir, 'source');
  const downloads = join(dataDir, 'downloads');
  const bytes = randomBytes(3 * 1024 * 1024 + 17);
  let devserver;
  let display;
  let app;
  let main;
  let ali;

  before(async () => {
    mkdirSync(sourceDir);
    writeFileSync(join(sourceDir, DRIVE_NAME), bytes);
    // A file of the safe name is there already: the saved one must not replace it.
    mkdirSync(join(downloads, 'BraxoDesk'), { recursive: true });
    writeFileSync(join(downloads, 'BraxoDesk', SAVED_NAME), 'older file');
    devserver = await startDevserver();
    display = await ensureDisplay();
    app = await DesktopApp.start({ display: display.display, dataDir, env: { BRAXO_DEV_TRUSTED_CERT: devserver.trustedCertificate, XDG_DOWNLOAD_DIR: downloads } });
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

  const evaluateUntil = (expression, what) => waitFor(() => main.evaluate(expression), { what, timeoutMs: 30000 });
  const sees = (text) => waitFor(async () => (await main.text()).includes(text), { what: text, timeoutMs: 40000 });
  const rowMenu = (name) => `button[aria-label=${JSON.stringify(`کارهای ${name}`)}]`;

  it('uploads a file from disk into "فضای من"', async () => {
    await connectAndSignIn(main, ALBORZ, `user1@${ALBORZ}`);
    await sees('گفتگو');
    await main.evaluate('location.hash = "#/panel/files"');
    await sees('بارگذاری فایل');
    const input = await waitFor(async () => {
      const { root: document } = await main.send('DOM.getDocument', { depth: -1, pierce: true });
      return (await main.send('DOM.querySelector', { nodeId: document.nodeId, selector: 'input[type=file][aria-label="انتخاب فایل برای بارگذاری"]' })).nodeId;
    }, { what: 'the upload input' });
    await main.send('DOM.setFileInputFiles', { nodeId: input, files: [join(sourceDir, DRIVE_NAME)] });
    await sees(`${DRIVE_NAME} بارگذاری شد`);
    await evaluateUntil(`!!document.querySelector(${JSON.stringify(rowMenu(DRIVE_NAME))})`, 'the uploaded file listed');
  });

  it('saves it through the host, byte for byte, under a safe name beside the older file', async () => {
    await main.click(rowMenu(DRIVE_NAME));
    await main.click('[role=menuitem]', 'دانلود');
    await sees('دانلود تمام شد');
    const saved = readdirSync(join(downloads, 'BraxoDesk')).sort();
    assert.deepEqual(saved, [SAVED_NAME, 'گزارش_نهایی_ (1).bin'].sort());
    assert.equal(readFileSync(join(downloads, 'BraxoDesk', SAVED_NAME), 'utf8'), 'older file');
    assert.ok(readFileSync(join(downloads, 'BraxoDesk', 'گزارش_نهایی_ (1).bin')).equals(bytes), 'the saved bytes are the uploaded ones');
  });

  it('sends it to two conversations, each getting the introduction and then the file', async () => {
    const targets = (await ali.conversations()).filter((conversation) => ['تیم آلبرز', 'مریم حسینی'].includes(conversation.name ?? conversation.peer?.fullName));
    assert.equal(targets.length, 2);
    await main.click(rowMenu(DRIVE_NAME));
    await main.click('[role=menuitem]', 'فرستادن به گفتگو');
    await sees('فرستادن فایل به گفتگو');
    for (const name of ['تیم آلبرز', 'مریم حسینی']) await main.click('[role=dialog] ul[aria-label="گفتگوها"] label', name);
    await main.fill('[role=dialog] textarea', INTRODUCTION);
    await main.click('[role=dialog] .dialog-actions button', 'فرستادن به ۲ گفتگو');
    await sees('فایل فرستاده شد (۲ گفتگو)');
    for (const conversation of targets) {
      const [file, introduction] = await ali.messages(conversation.id, 2);
      assert.equal(introduction.content, `<p>${INTRODUCTION}</p>`);
      assert.deepEqual(file.attachments.map((attachment) => [attachment.fileName, attachment.fileSize]), [[DRIVE_NAME, bytes.length]]);
    }
    // And the conversation shows both.
    await main.evaluate(`location.hash = ${JSON.stringify(`#/panel/chat/${targets[0].id}`)}`);
    await sees(INTRODUCTION);
    await sees(DRIVE_NAME);
  });
});
