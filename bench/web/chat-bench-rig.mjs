// Shared set-up of the chat benchmarks: an in-memory devserver with the demo organizations,
// Debian's Chromium trusting its certificate, and a signed-in page of the browser environment.
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const { chromium } = createRequire(join(root, 'e2e/package.json'))('playwright-core');
const { startDevserver } = await import(join(root, 'devserver/dist/start.js'));
const { seedBulkMessages } = await import(join(root, 'devserver/dist/chat/seed.js'));

export const ALBORZ = 'alborz.localhost';

/** `options` go to the devserver as they are (a larger drive quota, say). */
export async function startRig(options = {}) {
  const tlsDir = mkdtempSync(join(tmpdir(), 'braxo-chat-bench-'));
  const devserver = await startDevserver({
    port: 0,
    tlsPort: 0,
    tlsDir,
    announce: () => {},
    seed: { demo: true },
    settings: { webDist: process.env.BRAXO_WEB_DIST ?? join(root, 'web/dist') },
    ...options,
  });
  const browser = await chromium.launch({
    executablePath: process.env.BRAXO_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', `--ignore-certificate-errors-spki-list=${devserver.tls.spkiSha256}`],
  });
  const db = devserver.app.devserver.db;
  return {
    devserver,
    browser,
    origin: `https://${ALBORZ}:${devserver.tlsPort}`,
    conversationId(name) {
      return db.prepare('SELECT id FROM chat_conversations WHERE organization_id = ? AND name = ?').get(ALBORZ, name).id;
    },
    userId(email) {
      return db.prepare('SELECT id FROM users WHERE organization_id = ? AND email = ?').get(ALBORZ, email).id;
    },
    messageCount(conversationId) {
      return db.prepare('SELECT COUNT(*) AS n FROM chat_messages WHERE conversation_id = ?').get(conversationId).n;
    },
    seedMessages(conversationId, count) {
      seedBulkMessages(devserver.app.devserver, conversationId, count);
    },
    async signIn(email) {
      const context = await browser.newContext({ locale: 'fa-IR', viewport: { width: 1280, height: 900 } });
      const page = await context.newPage();
      await page.goto(`${this.origin}/panel`);
      await page.getByLabel('نام کاربری').fill(email);
      await page.getByLabel('رمز عبور', { exact: true }).fill('braxo-demo');
      await page.getByRole('button', { name: 'ورود', exact: true }).click();
      await page.getByRole('navigation', { name: 'گفتگوها' }).waitFor();
      return { context, page };
    },
    async stop() {
      await browser.close();
      await devserver.close();
      rmSync(tlsDir, { recursive: true, force: true });
    },
  };
}
