// Writing in the real app: a Persian message with a mention and an emoji, a photo and a PDF sent
// with a caption, and an unsent draft that is still there after quitting and starting again.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { DesktopApp, ensureDisplay, root, waitFor } from './desktop-app.mjs';
import { signInAs } from './devserver-api.mjs';
import { startDevserver } from './devserver-process.mjs';
import { connectAndSignIn } from './first-sign-in.mjs';

const ALBORZ = 'alborz.localhost';
const PHOTO = resolve(root, 'host/app/icons/128x128@2x.png');
const DRAFT = 'پیش‌نویسی که نباید گم شود';

describe('writing a message in the real app', () => {
  const dataDir = mkdtempSync(join(tmpdir(), 'braxo-desk-composer-'));
  const pdfPath = join(dataDir, 'گزارش.pdf');
  let devserver;
  let display;
  let app;
  let main;
  let ali;
  let maryam;
  let direct;

  const startApp = async () => {
    app = await DesktopApp.start({ display: display.display, dataDir, env: { BRAXO_DEV_TRUSTED_CERT: devserver.trustedCertificate } });
    main = await app.page('index.html');
  };

  before(async () => {
    writeFileSync(pdfPath, '%PDF-1.4\n1 0 obj<</Type/Catalog>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n');
    devserver = await startDevserver();
    display = await ensureDisplay();
    await startApp();
    ali = await signInAs(ALBORZ, `user1@${ALBORZ}`);
    maryam = await signInAs(ALBORZ, `user2@${ALBORZ}`);
    direct = (await ali.conversations()).find((c) => c.type === 'direct' && c.peer?.fullName === 'مریم حسینی');
    assert.ok(direct, 'Ali has a direct conversation with Maryam');
  });

  after(async () => {
    main?.close();
    await app?.stop();
    display?.stop();
    await devserver?.stop();
    rmSync(dataDir, { recursive: true, force: true });
  });

  const sees = (text) => waitFor(async () => (await main.text()).includes(text), { what: text, timeoutMs: 20000 });
  const newestMessages = async (count) => (await maryam.messages(direct.id, count)).reverse();
  const press = async (key, code = key, keyCode = 13) => {
    for (const type of ['keyDown', 'keyUp']) await main.send('Input.dispatchKeyEvent', { type, key, code, windowsVirtualKeyCode: keyCode });
  };
  const typeInComposer = async (text) => {
    await waitFor(() => main.evaluate('!!document.querySelector(".chat-editor")'), { what: 'the composer' });
    await main.evaluate('document.querySelector(".chat-editor").focus()');
    await main.send('Input.insertText', { text });
  };
  const openConversation = async () => {
    await main.evaluate(`location.hash = ${JSON.stringify(`#/panel/chat/${direct.id}`)}`);
    await waitFor(() => main.evaluate('!!document.querySelector(".chat-editor")'), { what: 'the conversation with its composer' });
  };

  it('signs Ali in', async () => {
    await connectAndSignIn(main, ALBORZ, `user1@${ALBORZ}`);
    await sees('علی رضایی');
    await openConversation();
  });

  it('sends a Persian message with a mention and an emoji', async () => {
    await typeInComposer('@مری');
    await waitFor(async () => (await main.evaluate('[...document.querySelectorAll("[role=option]")].map((o) => o.textContent)')).includes('مریم حسینی'), {
      what: 'Maryam suggested',
    });
    await press('Enter');
    await typeInComposer('گزارش رسید 🌷');
    await press('Enter');
    const [sent] = await waitFor(async () => {
      const [newest] = await newestMessages(1);
      return newest?.content.includes('گزارش رسید') && [newest];
    }, { what: 'the message on the server' });
    assert.match(sent.content, /^<p><span data-type="mention" data-id="[0-9a-f-]+" data-label="مریم حسینی">@مریم حسینی<\/span> گزارش رسید 🌷<\/p>$/);
    // On screen the emoji is a picture served from the app's own assets, not a character that
    // needs an emoji font.
    const picture = await waitFor(
      () => main.evaluate('(() => { const image = document.querySelector(".chat-message-body img.emoji[alt=\'🌷\']"); return image && image.complete && image.naturalWidth > 0 && image.src; })()'),
      { what: 'the emoji drawn as a picture' },
    );
    assert.equal(new URL(picture).pathname, '/emoji/1f337.svg');
  });

  it('sends a photo and a PDF with a caption, which Maryam gets with the photo prepared', async () => {
    const { root: document } = await main.send('DOM.getDocument', { depth: -1, pierce: true });
    const { nodeId } = await main.send('DOM.querySelector', { nodeId: document.nodeId, selector: 'input[type=file][aria-label="انتخاب فایل"]' });
    assert.ok(nodeId, 'the composer has its file input');
    await main.send('DOM.setFileInputFiles', { nodeId, files: [PHOTO, pdfPath] });
    await waitFor(() => main.evaluate('!!document.querySelector("[role=dialog]")'), { what: 'the file-send dialog' });
    await main.fill('[role=dialog] input[aria-label="کپشن"]', 'عکس و گزارش');
    await main.click('[role=dialog] .dialog-actions button', 'ارسال');

    const newest = await waitFor(async () => {
      const [message] = await newestMessages(1);
      return message?.attachments.length === 2 && message;
    }, { what: 'the files on the server', timeoutMs: 30000 });
    assert.equal(newest.content, '<p>عکس و گزارش</p>');
    assert.deepEqual(
      newest.attachments.map((a) => [a.fileName, a.category, a.mimeType]),
      [
        ['128x128@2x.webp', 'image', 'image/webp'],
        ['گزارش.pdf', 'file', 'application/pdf'],
      ],
    );
    assert.match(newest.attachments[0].blurhash, /^.{6,}$/);
    // The sender's own copy ends its uploads.
    await waitFor(async () => !(await main.evaluate('!!document.querySelector("[role=progressbar]")')), { what: 'uploads finished on screen' });
  });

  it('keeps an unsent draft across quitting and starting again', async () => {
    await typeInComposer(DRAFT);
    const key = `braxo-desk.chat.composer-draft.${ali.userId}.${direct.id}`;
    await waitFor(async () => (await main.evaluate(`localStorage.getItem(${JSON.stringify(key)}) || ''`)).includes(DRAFT), { what: 'the draft stored' });
    main.close();
    await app.stop();

    await startApp();
    await sees('علی رضایی');
    await openConversation();
    await waitFor(async () => (await main.evaluate('document.querySelector(".chat-editor").textContent')) === DRAFT, { what: 'the draft back in the composer' });
  });
});
