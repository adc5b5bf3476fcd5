// Shared set-up of the chat benchmarks: an in-memory devserver with the demo organizations,
// Debian's Chromium trusting its certificate, and a signed-in page of the browser environment.
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const { chromium } = createRequire(join(root, 'e2e/package.json'))('playwright-core');
// BRAXO_DEVSERVER_DIST points at another build of the devserver (to compare two of them).
const devserverDist = process.env.BRAXO_DEVSERVER_DIST ?? join(root, 'devserver/dist');
const { startDevserver } = await import(join(devserverDist, 'start.js'));
const { seedBulkMessages } = await import(join(devserverDist, 'chat/seed.js'));
const { ChatRepository } = await import(join(devserverDist, 'chat/repository.js'));
const { uuidV7 } = await import(join(devserverDist, 'chat/uuid7.js'));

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
    /** A new group of the organization with the same members as `likeConversationId`. */
    createGroupLike(likeConversationId, name) {
      const chat = new ChatRepository(db);
      const members = chat.memberIds(likeConversationId);
      const id = uuidV7(Date.now());
      chat.insertConversation(
        {
          id,
          organizationId: ALBORZ,
          type: 'group',
          name,
          createdBy: members[0],
          members: members.map((userId, index) => ({ userId, role: index === 0 ? 'admin' : 'member' })),
        },
        new Date().toISOString(),
      );
      return id;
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
