// The attachment viewers in the real app (Qt WebEngine's Chromium, the host's page policy and
// asset scheme): a PDF sent from the composer opens in the PDF viewer with its pages counted
// and drawn, and a picture opens among the message's slides and zooms.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { DesktopApp, ensureDisplay, root, waitFor } from './desktop-app.mjs';
import { signInAs } from './devserver-api.mjs';
import { startDevserver } from './devserver-process.mjs';
import { connectAndSignIn } from './first-sign-in.mjs';
import { pdfOfPages } from './pdf-pages.mjs';

const ALBORZ = 'alborz.localhost';
const PHOTO = resolve(root, 'host/app/icons/128x128@2x.png');

describe('attachment viewers in the real app', () => {
  const dataDir = mkdtempSync(join(tmpdir(), 'braxo-desk-viewer-'));
  const pdfPath = join(dataDir, 'report.pdf');
  const downloads = join(dataDir, 'downloads');
  let devserver;
  let display;
  let app;
  let main;
  let maryam;
  let direct;

  before(async () => {
    writeFileSync(pdfPath, pdfOfPages(3));
    devserver = await startDevserver();
    display = await ensureDisplay();
    app = await DesktopApp.start({ display: display.display, dataDir, env: { BRAXO_DEV_TRUSTED_CERT: devserver.trustedCertificate, XDG_DOWNLOAD_DIR: downloads } });
    main = await app.page('index.html');
    maryam = await signInAs(ALBORZ, `user2@${ALBORZ}`);
    direct = (await maryam.conversations()).find((c) => c.type === 'direct' && c.peer?.fullName === 'علی رضایی');
    assert.ok(direct, 'Maryam has a direct conversation with Ali');
  });

  after(async () => {
    main?.close();
    await app?.stop();
    display?.stop();
    await devserver?.stop();
    rmSync(dataDir, { recursive: true, force: true });
  });

  const evaluateUntil = (expression, what) => waitFor(() => main.evaluate(expression), { what, timeoutMs: 30000 });

  it('sends a photo and a three-page PDF', async () => {
    const sees = (text) => waitFor(async () => (await main.text()).includes(text), { what: text, timeoutMs: 40000 });
    await connectAndSignIn(main, ALBORZ, `user1@${ALBORZ}`);
    await sees('علی رضایی');
    await main.evaluate(`location.hash = ${JSON.stringify(`#/panel/chat/${direct.id}`)}`);
    const input = await waitFor(async () => {
      const { root: document } = await main.send('DOM.getDocument', { depth: -1, pierce: true });
      return (await main.send('DOM.querySelector', { nodeId: document.nodeId, selector: 'input[type=file][aria-label="انتخاب فایل"]' })).nodeId;
    }, { what: 'the file input of the conversation' });
    await main.send('DOM.setFileInputFiles', { nodeId: input, files: [PHOTO, pdfPath] });
    await main.fill('[role=dialog] input[aria-label="کپشن"]', 'نمایش در برنامه');
    await main.click('[role=dialog] .dialog-actions button', 'ارسال');
    await waitFor(async () => {
      const [newest] = await maryam.messages(direct.id, 1);
      return newest?.content === '<p>نمایش در برنامه</p>' && newest.attachments.length === 2;
    }, { what: 'the message on the server', timeoutMs: 30000 });
    await evaluateUntil('!document.querySelector("[role=progressbar]") && !!document.querySelector("button[aria-label=\\"باز کردن report.pdf\\"]")', 'the sent message on screen');
  });

  it('opens the PDF with its pages counted and the first one drawn', async () => {
    await main.click('button[aria-label="باز کردن report.pdf"]');
    const indicator = await evaluateUntil('document.querySelector("[role=dialog] [role=status]")?.textContent', 'the page indicator');
    assert.equal(indicator, 'صفحه ۱ از ۳');
    await evaluateUntil('document.querySelector("[role=dialog] [data-page=\\"1\\"]")?.dataset.rendered === "true"', 'the first page drawn');
    const dark = await main.evaluate(`(() => {
      const canvas = document.querySelector('[role=dialog] [data-page="1"] canvas');
      const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let dark = 0;
      for (let i = 0; i < pixels.length; i += 4) if (pixels[i] < 128 && pixels[i + 3] > 0) dark++;
      return dark;
    })()`);
    assert.ok(dark > 0, 'the page has its text drawn');
  });

  it('saves the PDF through the host into the download folder, fetched over the devserver\'s https', async () => {
    await main.click('[role=dialog] button[aria-label="دانلود"]');
    // The name is claimed before the transfer starts, so the toast says when the file is whole.
    await evaluateUntil('document.body.textContent.includes("دانلود تمام شد")', 'the finished-download toast');
    assert.deepEqual(readFileSync(join(downloads, 'BraxoDesk', 'report.pdf')), readFileSync(pdfPath));
    await main.click('[role=dialog] button[aria-label="بستن"]');
    await evaluateUntil('!document.querySelector("[role=dialog]")', 'the viewer closed');
  });

  it('opens the photo in the media viewer and zooms it', async () => {
    await main.click('a[aria-label="باز کردن 128x128@2x.webp"]');
    await evaluateUntil('document.querySelector("[role=dialog] img")?.naturalWidth > 0', 'the photo in the viewer');
    await main.click('[role=dialog] button[aria-label="بزرگ‌نمایی"]');
    assert.equal(await evaluateUntil('document.querySelector("[role=dialog] img").dataset.scale', 'the zoom'), '1.25');
    await main.click('[role=dialog] button[aria-label="بستن"]');
    await evaluateUntil('!document.querySelector("[role=dialog]")', 'the viewer closed');
  });
});
