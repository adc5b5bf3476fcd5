// Mail in the real app (Qt WebEngine's Chromium, the host's page policy, asset scheme and
// downloads): a mail's PDF opens in the PDF viewer and another attachment is saved by the host
// into the download folder byte for byte. (The new-mail toast has its own test, mail-toast.)
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { waitFor } from './desktop-app.mjs';
import { connectAndSignIn } from './first-sign-in.mjs';
import { startNotificationRig } from './notification-rig.mjs';

const ALBORZ = 'alborz.localhost';
// The demo report's notes, as the devserver seeds them.
const NOTES_NAME = 'یادداشت‌ها.txt';
const NOTES = Buffer.from('یادداشت‌های جلسه\nمرور برنامه و بودجه\n', 'utf8');

describe('mail in the real app', () => {
  const dataDir = mkdtempSync(join(tmpdir(), 'braxo-desk-mail-'));
  const downloads = join(dataDir, 'downloads');
  let rig;
  let app;
  let main;

  before(async () => {
    // The screen reads as unlocked, so toasts are not held back.
    rig = await startNotificationRig({ dataDir, env: { XDG_DOWNLOAD_DIR: downloads } });
    ({ app, main } = rig);
  });

  after(async () => {
    await rig?.stop();
    rmSync(dataDir, { recursive: true, force: true });
  });

  const evaluateUntil = (expression, what, timeoutMs = 30000) => waitFor(() => main.evaluate(expression), { what, timeoutMs });

  it('opens the demo report and its PDF in the viewer', async () => {
    await connectAndSignIn(main, ALBORZ, `user2@${ALBORZ}`);
    await waitFor(async () => (await main.text()).includes('مریم حسینی'), { what: 'the workspace', timeoutMs: 40000 });
    await main.evaluate('location.hash = "#/panel/messages?type=inbox"');
    await main.click('.mail-row', 'پیوست شده است');
    await evaluateUntil('!!document.querySelector(".mail-attachment")', 'the attachments of the report');
    await main.click('.mail-attachment-open', 'گزارش-هفتگی.pdf');
    const indicator = await evaluateUntil('document.querySelector("[role=dialog] [role=status]")?.textContent', 'the page indicator');
    assert.match(indicator, /^صفحه ۱ از /);
    await evaluateUntil('document.querySelector("[role=dialog] [data-page=\\"1\\"]")?.dataset.rendered === "true"', 'the first page drawn');
    await main.click('[role=dialog] button[aria-label="بستن"]');
    await evaluateUntil('!document.querySelector("[role=dialog]")', 'the viewer closed');
  });

  it('saves another attachment through the host, byte for byte', async () => {
    await main.click('.mail-attachment-open', NOTES_NAME);
    await evaluateUntil('document.body.textContent.includes("دانلود تمام شد")', 'the finished-download toast');
    const saved = join(downloads, 'BraxoDesk', NOTES_NAME);
    assert.ok(existsSync(saved), `${saved} is saved`);
    assert.deepEqual(readFileSync(saved), NOTES);
  });
});
