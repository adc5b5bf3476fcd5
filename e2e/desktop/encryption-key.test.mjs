// The message key in the real app: the key file made on the key page lands in the download
// folder through the host (the key handed over as text, never as an address), and the same key
// is registered with the server.
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { DesktopApp, ensureDisplay, waitFor } from './desktop-app.mjs';
import { signInAs } from './devserver-api.mjs';
import { startDevserver } from './devserver-process.mjs';
import { connectAndSignIn } from './first-sign-in.mjs';

const ALBORZ = 'alborz.localhost';

describe('the message key in the real app', () => {
  const dataDir = mkdtempSync(join(tmpdir(), 'braxo-desk-key-'));
  const downloads = join(dataDir, 'downloads');
  const keyFile = join(downloads, 'BraxoDesk', 'encryption-private-key.key');
  let devserver;
  let display;
  let app;
  let main;

  before(async () => {
    devserver = await startDevserver();
    display = await ensureDisplay();
    app = await DesktopApp.start({ display: display.display, dataDir, env: { BRAXO_DEV_TRUSTED_CERT: devserver.trustedCertificate, XDG_DOWNLOAD_DIR: downloads } });
    main = await app.page('index.html');
  });

  after(async () => {
    main?.close();
    await app?.stop();
    display?.stop();
    await devserver?.stop();
    rmSync(dataDir, { recursive: true, force: true });
  });

  it('saves the key file into the download folder and registers the same key', async () => {
    const sees = (text) => waitFor(async () => (await main.text()).includes(text), { what: text, timeoutMs: 40000 });
    await connectAndSignIn(main, ALBORZ, `user4@${ALBORZ}`);
    await sees('دسترسی سریع');
    await main.evaluate(`location.hash = '#/account/encryption-keys'`);
    await sees('رمزنگاری غیرفعال است');
    await main.click('button', 'فعال‌سازی رمزنگاری');
    await main.click('[role=dialog] button', 'شروع تولید کلید');
    await main.click('[role=dialog] button', 'دریافت کلید خصوصی');
    await waitFor(() => existsSync(keyFile), { what: 'the key file in the download folder', timeoutMs: 20000 });
    const key = readFileSync(keyFile, 'utf8');
    assert.match(key, /^[A-Za-z0-9+/]{43}=$/);
    await sees('دانلود شد — می‌توانید دوباره دانلود کنید');
    await main.click('[role=dialog] button', 'ذخیره');
    await sees('کلید رمزنگاری با موفقیت ذخیره شد');
    assert.equal(await (await signInAs(ALBORZ, `user4@${ALBORZ}`)).encryptionKey(), key);
  });
});
