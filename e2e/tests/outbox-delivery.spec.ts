import { randomBytes } from 'node:crypto';
import { expect, test, type Page } from '@playwright/test';
import { tenantRig } from '../support/tenant-rig';

// The offline outbox's folding of a message's queued writes, replayed by a real page against
// the devserver: whatever state the send was left in, the server ends where the person left it.
const ALBORZ = 'alborz.localhost';
const { api, signedIn } = tenantRig(ALBORZ);

let sequence = 0;
/** A client-made message id, as the web client makes them (UUID version 7). */
function uuid7(): string {
  const time = Date.now().toString(16).padStart(12, '0');
  const tail = randomBytes(8).toString('hex');
  const counter = (sequence++ & 0xfff).toString(16).padStart(3, '0');
  return `${time.slice(0, 8)}-${time.slice(8)}-7${counter}-${'89ab'[sequence % 4]}${tail.slice(0, 3)}-${tail.slice(3, 15)}`;
}

/** How far the send got before the page that queued it went away. */
const sendStates = {
  'never attempted': { status: 'pending', attempts: 0, stored: false },
  'in flight': { status: 'inflight', attempts: 0, stored: true },
  'failed after the server stored it': { status: 'pending', attempts: 1, stored: true },
} as const;

type Write = { type: string; payload: Record<string, unknown> };
const sequences: Record<string, { writes: (id: string, conversationId: string) => Write[]; expected: 'edited' | 'gone' }> = {
  'send then edit': {
    writes: (id) => [{ type: 'chat.edit', payload: { messageId: id, content: '<p>ویرایش پس از ارسال</p>' } }],
    expected: 'edited',
  },
  'send then delete': {
    writes: (id) => [{ type: 'chat.delete', payload: { messageId: id } }],
    expected: 'gone',
  },
  'send, react, pin, then delete': {
    writes: (id, conversationId) => [
      { type: 'chat.react', payload: { messageId: id, emoji: '👍', expected: null } },
      { type: 'chat.pin', payload: { conversationId, messageId: id, pinned: true } },
      { type: 'chat.delete', payload: { messageId: id } },
    ],
    expected: 'gone',
  },
};

async function putRows(page: Page, rows: object[]): Promise<void> {
  await page.evaluate(async (rows) => {
    const db = await new Promise<IDBDatabase>((resolve, reject) => {
      const open = indexedDB.open('braxo-offline');
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    const tx = db.transaction('outbox', 'readwrite');
    for (const row of rows) tx.objectStore('outbox').put(row);
    await new Promise((resolve, reject) => {
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
    });
    db.close();
  }, rows);
}

async function outboxRows(page: Page): Promise<{ type: string; status: string; lastError?: string }[]> {
  return page.evaluate(async () => {
    const db = await new Promise<IDBDatabase>((resolve, reject) => {
      const open = indexedDB.open('braxo-offline');
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    const rows = await new Promise<any[]>((resolve, reject) => {
      const get = db.transaction('outbox').objectStore('outbox').getAll();
      get.onsuccess = () => resolve(get.result);
      get.onerror = () => reject(get.error);
    });
    db.close();
    return rows;
  });
}

test('every queued sequence of a message ends on the server as the person left it, whatever state its send was in', async () => {
  // An administrator, who may pin in the team conversation.
  const email = 'admin@alborz.localhost';
  const login = (await api('POST', '/v1/auth/login', null, { email, password: 'braxo-demo' })).json;
  const token: string = login.accessToken;
  const userId: string = login.user.id;
  const conversations = (await api('GET', '/v1/chat/conversations?limit=100', token)).json.items;
  const team: string = conversations.find((item: { name: string | null }) => item.name === 'تیم آلبرز').id;
  const { context, page } = await signedIn(email);

  const cases: { name: string; id: string; expected: 'edited' | 'gone' }[] = [];
  const rows: object[] = [];
  let seq = 1_000_000;
  for (const [stateName, state] of Object.entries(sendStates)) {
    for (const [sequenceName, { writes, expected }] of Object.entries(sequences)) {
      const id = uuid7();
      const content = `<p>${sequenceName} — ${stateName}</p>`;
      if (state.stored) expect((await api('POST', `/v1/chat/conversations/${team}/messages`, token, { id, content })).status).toBe(201);
      const row = (type: string, payload: Record<string, unknown>, extra: object = {}) => ({
        opId: uuid7(), type, entityId: id, scope: team, userId, payload, seq: ++seq, status: 'pending', attempts: 0, nextAttemptAt: 0, ...extra,
      });
      rows.push(row('chat.send', { id, conversationId: team, content, replyToId: null, attachmentIds: [] }, { status: state.status, attempts: state.attempts }));
      for (const write of writes(id, team)) rows.push(row(write.type, write.payload));
      cases.push({ name: `${sequenceName}, the send ${stateName}`, id, expected });
    }
  }
  await putRows(page, rows);
  // A fresh page drains what the last one left behind.
  await page.reload();
  await expect.poll(async () => (await outboxRows(page)).map((row) => `${row.type} ${row.status} ${row.lastError ?? ''}`), { timeout: 30_000 }).toEqual([]);

  const serverMessages: { id: string; content: string }[] = (await api('GET', `/v1/chat/conversations/${team}/messages?limit=100`, token)).json.items;
  const outcome = cases.map(({ name, id }) => {
    const message = serverMessages.find((candidate) => candidate.id === id);
    return { name, state: message ? (message.content.includes('ویرایش پس از ارسال') ? 'edited' : 'unchanged') : 'gone' };
  });
  expect(outcome).toEqual(cases.map(({ name, expected }) => ({ name, state: expected })));
  await context.close();
});

test('signing out delivers the ten writes still queued before the session is revoked', async () => {
  const email = 'user4@alborz.localhost';
  const login = (await api('POST', '/v1/auth/login', null, { email, password: 'braxo-demo' })).json;
  const token: string = login.accessToken;
  const conversations = (await api('GET', '/v1/chat/conversations?limit=100', token)).json.items;
  const team: string = conversations.find((item: { name: string | null }) => item.name === 'تیم آلبرز').id;
  const { context, page } = await signedIn(email);

  const texts = Array.from({ length: 10 }, (_, n) => `<p>پیش از خروج ${n + 1}</p>`);
  let seq = 2_000_000;
  await putRows(
    page,
    texts.map((content) => {
      const id = uuid7();
      return {
        opId: uuid7(), type: 'chat.send', entityId: id, scope: team, userId: login.user.id,
        payload: { id, conversationId: team, content, replyToId: null, attachmentIds: [] },
        seq: ++seq, status: 'pending', attempts: 0, nextAttemptAt: 0,
      };
    }),
  );
  const requests: string[] = [];
  page.on('request', (request) => {
    const path = new URL(request.url()).pathname;
    if (request.method() === 'POST' && (path === '/v1/auth/logout' || path.endsWith('/messages'))) requests.push(path);
  });
  await page.getByRole('button', { name: login.user.fullName }).click();
  await page.getByRole('menuitem', { name: 'خروج' }).click();
  await expect(page.getByRole('heading', { name: 'ورود به حساب کاربری' })).toBeVisible();

  const stored = (await api('GET', `/v1/chat/conversations/${team}/messages?limit=100`, (await api('POST', '/v1/auth/login', null, { email, password: 'braxo-demo' })).json.accessToken)).json.items;
  expect(stored.map((message: { content: string }) => message.content).filter((content: string) => content.includes('پیش از خروج')).reverse()).toEqual(texts);
  expect(requests.indexOf('/v1/auth/logout')).toBe(10);
  expect(await outboxRows(page)).toEqual([]);
  await context.close();
});
