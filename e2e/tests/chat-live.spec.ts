import { expect, test, type Page, type WebSocket, type WebSocketRoute } from '@playwright/test';
import { DEMO_PASSWORD } from '../support/devserver';
import { expectPanel, signInWithPassword } from '../support/sign-in';
import { tenantRig } from '../support/tenant-rig';

// The chat live channel as people meet it over time: long messages, presence that holds while
// people stay, and an outage whose messages all show afterwards. Page clocks are faked, so
// minutes pass in moments while the server and the sockets stay real.
test.describe.configure({ mode: 'serial' });

const ALBORZ = 'alborz.localhost';
const rig = tenantRig(ALBORZ);

interface Person {
  page: Page;
  /** The page's chat sockets, newest last. */
  sockets: WebSocket[];
  close(): Promise<void>;
}

async function signedIn(email: string, options: { outage?: Outage } = {}): Promise<Person> {
  const context = await rig.browser().newContext({ locale: 'fa-IR' });
  const page = await context.newPage();
  await page.clock.install();
  const sockets: WebSocket[] = [];
  page.on('websocket', (socket) => {
    if (socket.url().endsWith('/v1/chat/ws')) sockets.push(socket);
  });
  if (options.outage) await options.outage.install(page);
  await page.goto(`${rig.devserver().tenantOrigin(ALBORZ)}/panel`);
  await signInWithPassword(page, email);
  await expectPanel(page);
  return { page, sockets, close: () => context.close() };
}

async function session(email: string): Promise<{ token: string; userId: string }> {
  const answer = await rig.api('POST', '/v1/auth/login', null, { email, password: DEMO_PASSWORD });
  return { token: answer.json.accessToken, userId: answer.json.user.id };
}

async function conversationId(token: string, name: string): Promise<string> {
  const answer = await rig.api('GET', '/v1/chat/conversations?limit=100', token);
  return answer.json.items.find((item: { name: string | null; peer: { fullName: string } | null }) => (item.name ?? item.peer?.fullName) === name).id;
}

const conversationLink = (page: Page, name: string) =>
  page.getByRole('navigation', { name: 'گفتگوها' }).getByRole('link').filter({ hasText: name }).first();
const messageOf = (page: Page, text: string | RegExp) => page.getByRole('article', { name: /^پیام / }).filter({ hasText: text });

async function open(page: Page, name: string): Promise<void> {
  await conversationLink(page, name).click();
  await expect(page.getByRole('heading', { name })).toBeVisible();
}

/** Resolves when the socket receives a frame that `match` accepts. */
function frameOn(socket: WebSocket, match: (frame: { event: string; data: Record<string, unknown> }) => boolean): Promise<void> {
  return new Promise((resolve) => {
    const listener = ({ payload }: { payload: string | Buffer }) => {
      if (!match(JSON.parse(String(payload)))) return;
      socket.off('framereceived', listener);
      resolve();
    };
    socket.on('framereceived', listener);
  });
}

/** Cuts a page's chat channel off and lets it back, as a network outage would. */
class Outage {
  #down = false;
  readonly #open = new Set<WebSocketRoute>();

  async install(page: Page): Promise<void> {
    await page.routeWebSocket(/\/v1\/chat\/ws$/, (socket) => {
      if (this.#down) return void socket.close({ code: 1006 });
      const server = socket.connectToServer();
      this.#open.add(socket);
      socket.onClose(() => {
        this.#open.delete(socket);
        void server.close();
      });
      server.onClose(() => void socket.close());
    });
  }

  async begin(): Promise<void> {
    this.#down = true;
    for (const socket of [...this.#open]) await socket.close({ code: 1006 });
  }

  end(): void {
    this.#down = false;
  }
}

/** Every message text the list holds, read by scrolling it from the bottom to the top. */
async function allMessageTexts(page: Page): Promise<string[]> {
  return page.evaluate(async () => {
    const scroller = document.querySelector<HTMLElement>('.chat-kept[data-active="true"] [data-testid="message-scroller"]')!;
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    const seen = new Set<string>();
    scroller.scrollTop = scroller.scrollHeight;
    await frame();
    for (;;) {
      scroller.querySelectorAll('article').forEach((article) => seen.add(article.textContent ?? ''));
      if (scroller.scrollTop === 0) break;
      scroller.scrollTop = Math.max(0, scroller.scrollTop - scroller.clientHeight / 2);
      await frame();
    }
    return [...seen];
  });
}

/** The texts no message shows (a number is never taken for the start of a longer one). */
const missing = (texts: readonly string[], seen: readonly string[]) =>
  texts.filter((text) => !seen.some((shown) => new RegExp(`${text}(?!\\d)`).test(shown)));

test('a message of 20,000 Persian characters arrives live', async () => {
  const ali = await signedIn('user1@alborz.localhost');
  const maryam = await session('user2@alborz.localhost');
  await open(ali.page, 'مریم حسینی');
  const direct = await conversationId(maryam.token, 'علی رضایی');

  const text = `نامهٔ بلند: ${'گزارش کامل پروژه '.repeat(1200)}`.slice(0, 20_000 - '<p></p>'.length);
  const sent = await rig.api('POST', `/v1/chat/conversations/${direct}/messages`, maryam.token, { content: `<p>${text}</p>` });
  expect(sent.status).toBe(201);
  await expect(messageOf(ali.page, 'نامهٔ بلند:')).toBeVisible();
  await ali.close();
});

test('presence still shows "آنلاین" two minutes after the other person opened the app', async () => {
  const maryamId = (await session('user2@alborz.localhost')).userId;
  const maryam = await signedIn('user2@alborz.localhost');
  // Ali comes after Maryam and learns at once that she is online.
  const ali = await signedIn('user1@alborz.localhost');
  await open(ali.page, 'مریم حسینی');
  const status = ali.page.locator('.chat-kept[data-active="true"] .chat-status-line');
  await expect(status).toHaveText('آنلاین');

  for (let halfMinute = 1; halfMinute <= 4; halfMinute += 1) {
    const refreshed = frameOn(ali.sockets.at(-1)!, (frame) => frame.event === 'presenceUpdate' && frame.data.userId === maryamId && frame.data.status === 'online');
    await maryam.page.clock.fastForward(30_000);
    await refreshed;
    await ali.page.clock.fastForward(30_000);
    await expect(status).toHaveText('آنلاین');
  }
  await ali.close();
  await maryam.close();
});

test('a three-minute outage with 300 messages leaves no hole in the open conversations', async () => {
  test.setTimeout(180_000);
  const outage = new Outage();
  const maryam = await session('user2@alborz.localhost');
  const reza = await session('user3@alborz.localhost');
  const ali = await signedIn('user1@alborz.localhost', { outage });
  const direct = await conversationId(maryam.token, 'علی رضایی');
  const team = await conversationId(reza.token, 'تیم آلبرز');

  await open(ali.page, 'تیم آلبرز');
  await open(ali.page, 'مریم حسینی');
  await rig.api('POST', `/v1/chat/conversations/${direct}/messages`, maryam.token, { content: '<p>پیش از قطع</p>' });
  await expect(messageOf(ali.page, 'پیش از قطع')).toBeVisible();

  await outage.begin();
  await expect(ali.page.getByRole('status').filter({ hasText: 'در حال اتصال…' }).first()).toBeVisible();
  const inDirect = Array.from({ length: 280 }, (_, i) => `در نبود علی ${i + 1}`);
  const inTeam = Array.from({ length: 20 }, (_, i) => `خبر تیم ${i + 1}`);
  for (const text of inDirect) await rig.api('POST', `/v1/chat/conversations/${direct}/messages`, maryam.token, { content: `<p>${text}</p>` });
  for (const text of inTeam) await rig.api('POST', `/v1/chat/conversations/${team}/messages`, reza.token, { content: `<p>${text}</p>` });
  await ali.page.clock.fastForward('03:00');
  outage.end();
  await ali.page.clock.fastForward(30_000);

  await expect(messageOf(ali.page, /در نبود علی 280(?!\d)/)).toBeVisible();
  expect(missing(['پیش از قطع', ...inDirect], await allMessageTexts(ali.page))).toEqual([]);

  await open(ali.page, 'تیم آلبرز');
  await expect(messageOf(ali.page, /خبر تیم 20(?!\d)/)).toBeVisible();
  expect(missing(inTeam, await allMessageTexts(ali.page))).toEqual([]);
  await ali.close();
});
