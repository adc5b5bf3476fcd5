import { mkdirSync } from 'node:fs';
import { request as httpRequest } from 'node:http';
import { resolve } from 'node:path';
import { expect, test, type Browser, type BrowserContext, type Page } from '@playwright/test';
import { launchChromium } from '../support/browser';
import { DEMO_PASSWORD, startDevserver, type Devserver } from '../support/devserver';
import { buildLiveKit, startLiveKit, type LiveKitServer } from '../support/livekit-server';
import { repoRoot } from '../support/paths';
import { expectPanel, signInWithPassword } from '../support/sign-in';
import { tenantApi } from '../support/tenant-api';

// The workspace as a person sees it, in both themes at a wide and a narrow size: sign-in, the
// chat list in the module sidebar, a conversation with emoji, a reaction and an attachment, the
// account frame, a toast window and the call surface. Each screen is saved as a picture (under
// e2e/test-results/screens) and checked for what a person would notice: text cut off or
// overflowing the window, characters the bundled fonts cannot draw, unreadable call controls.
test.describe.configure({ mode: 'serial' });

const ALBORZ = 'alborz.localhost';
const ALI = 'user1@alborz.localhost';
const SIZES = [
  { name: 'wide', width: 1366, height: 820 },
  { name: 'narrow', width: 800, height: 700 },
] as const;
const THEMES = ['light', 'dark'] as const;
const SCREENS = resolve(repoRoot, 'e2e/test-results/screens');
const EMOJI_TEXT = 'جلسه فردا ساعت ۱۰ است 🎉 لطفاً گزارش را بیاورید 👍';
const TEAM = 'تیم آلبرز';

let devserver: Devserver;
let media: LiveKitServer | null = null;
let noMedia: string | null = null;
let browser: Browser;
const api = tenantApi(() => devserver, ALBORZ);

async function tokenOf(email: string): Promise<string> {
  return (await api('POST', '/v1/auth/login', null, { email, password: DEMO_PASSWORD })).json.accessToken;
}

async function conversationNamed(token: string, name: string): Promise<string> {
  const answer = await api('GET', '/v1/chat/conversations?limit=100', token);
  return answer.json.items.find((item: { name: string | null; peer: { fullName: string } | null }) => (item.name ?? item.peer?.fullName) === name).id;
}

/** Uploads a chat attachment as a multipart form on the devserver's plain listener; its id. */
function uploadFile(token: string, fileName: string, mimeType: string, bytes: Buffer): Promise<string> {
  const boundary = `braxo-${Date.now()}`;
  const body = Buffer.concat([
    Buffer.from(`--${boundary}\r\nContent-Disposition: form-data; name="file"; filename="${fileName}"\r\nContent-Type: ${mimeType}\r\n\r\n`),
    bytes,
    Buffer.from(`\r\n--${boundary}--\r\n`),
  ]);
  return new Promise((resolveId, reject) => {
    const request = httpRequest(
      {
        host: '127.0.0.1',
        port: devserver.port,
        method: 'POST',
        path: '/v1/chat/attachments',
        headers: { host: ALBORZ, authorization: `Bearer ${token}`, 'content-type': `multipart/form-data; boundary=${boundary}`, 'content-length': body.length },
      },
      (response) => {
        let text = '';
        response.on('data', (chunk) => (text += chunk));
        response.on('end', () => (response.statusCode === 201 ? resolveId(JSON.parse(text).id) : reject(new Error(`upload: ${response.statusCode} ${text}`))));
      },
    );
    request.on('error', reject);
    request.end(body);
  });
}

test.beforeAll(async () => {
  test.setTimeout(50 * 60_000);
  if (buildLiveKit()) {
    media = await startLiveKit();
    process.env.BRAXO_LIVEKIT_URL = media.url;
  } else {
    noMedia = 'the LiveKit media server could not be built on this machine (scripts/livekit/build-server)';
    console.log(`workspace frame: the call surface is not checked: ${noMedia}`);
  }
  devserver = await startDevserver();
  browser = await launchChromium(devserver.spki, { fakeMedia: true });

  // Maryam writes to Ali with emoji and a file; Ali reacts to it.
  const maryam = await tokenOf('user2@alborz.localhost');
  const ali = await tokenOf(ALI);
  const direct = await conversationNamed(maryam, 'علی رضایی');
  const attachmentId = await uploadFile(maryam, 'گزارش-ماهانه.pdf', 'application/pdf', Buffer.from('%PDF-1.4\n%%EOF\n'));
  const sent = await api('POST', `/v1/chat/conversations/${direct}/messages`, maryam, { content: `<p>${EMOJI_TEXT}</p>`, attachmentIds: [attachmentId] });
  expect(sent.status).toBe(201);
  expect((await api('PUT', `/v1/chat/messages/${sent.json.id}/reaction`, ali, { emoji: '❤️' })).status).toBeLessThan(300);
  expect((await api('POST', `/v1/chat/conversations/${direct}/messages`, maryam, { content: '<p>😂</p>' })).status).toBe(201);
});

test.afterAll(async () => {
  await browser?.close();
  await devserver?.stop();
  await media?.stop();
});

/** What a person would notice on the current screen, gathered in the page. */
interface ScreenFaults {
  /** The page itself scrolls: something is wider or taller than the window. */
  pageOverflow: string | null;
  /** Elements sticking out of the window, outside any scrolling box. */
  outside: string[];
  /** Characters no bundled font draws, with the text they are in. */
  undrawable: string[];
}

function inspectScreen(): ScreenFaults {
  const root = document.documentElement;
  const pageOverflow =
    root.scrollWidth > window.innerWidth + 1 || root.scrollHeight > window.innerHeight + 1
      ? `${root.scrollWidth}×${root.scrollHeight} in ${window.innerWidth}×${window.innerHeight}`
      : null;

  const describe = (element: Element) =>
    `${element.tagName.toLowerCase()}${element.className && typeof element.className === 'string' ? '.' + element.className.trim().split(/\s+/).join('.') : ''} «${(element.textContent ?? '').trim().slice(0, 30)}»`;
  const clipsOrScrolls = (element: Element) => {
    const style = getComputedStyle(element);
    return style.overflowX !== 'visible' || style.overflowY !== 'visible';
  };
  const shown = (element: Element) => {
    const style = getComputedStyle(element);
    const box = element.getBoundingClientRect();
    return style.visibility !== 'hidden' && style.display !== 'none' && box.width > 0 && box.height > 0;
  };
  const outside: string[] = [];
  for (const element of Array.from(document.body.querySelectorAll('*'))) {
    if (!shown(element)) continue;
    let clipped = false;
    for (let parent = element.parentElement; parent && parent !== document.body; parent = parent.parentElement) {
      if (clipsOrScrolls(parent)) {
        clipped = true;
        break;
      }
    }
    if (clipped) continue;
    const box = element.getBoundingClientRect();
    if (box.left < -1 || box.right > window.innerWidth + 1 || box.bottom > window.innerHeight + 1) outside.push(describe(element));
  }

  // The code points the bundled fonts cover, from their @font-face unicode ranges.
  const ranges: [number, number][] = [];
  for (const sheet of Array.from(document.styleSheets)) {
    for (const rule of Array.from(sheet.cssRules)) {
      if (!(rule instanceof CSSFontFaceRule)) continue;
      for (const part of (rule.style.getPropertyValue('unicode-range') || 'U+0-10FFFF').split(',')) {
        const [from, to] = part.trim().replace(/^U\+/i, '').split('-');
        if (from!.includes('?')) ranges.push([parseInt(from!.replace(/\?/g, '0'), 16), parseInt(from!.replace(/\?/g, 'F'), 16)]);
        else ranges.push([parseInt(from!, 16), parseInt(to ?? from!, 16)]);
      }
    }
  }
  const drawable = (char: string) => {
    if (/[\s\p{Cf}\p{Cc}]/u.test(char)) return true;
    const code = char.codePointAt(0)!;
    return ranges.some(([from, to]) => code >= from && code <= to);
  };
  const undrawable = new Set<string>();
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const parent = node.parentElement;
    if (!parent || !shown(parent) || parent.closest('script, style, [aria-hidden="true"] svg')) continue;
    for (const char of node.textContent ?? '') {
      if (!drawable(char)) undrawable.add(`U+${char.codePointAt(0)!.toString(16).toUpperCase()} in «${(node.textContent ?? '').trim().slice(0, 40)}»`);
    }
  }
  return { pageOverflow, outside: outside.slice(0, 10), undrawable: [...undrawable] };
}

/** Saves the screen's picture and checks it as a person would look at it. */
async function lookAt(page: Page, name: string): Promise<void> {
  // A person looks at the screen once it has loaded: no page or sidebar still loading, pictures and fonts in.
  await expect(page.locator('[role="status"][aria-label="Loading"], .sidebar-skeleton')).toHaveCount(0);
  await page.evaluate(async () => {
    await document.fonts.ready;
    await Promise.all(
      Array.from(document.images).filter((image) => !image.complete && image.loading !== 'lazy').map((image) => new Promise((done) => image.addEventListener('load', done, { once: true }))),
    );
  });
  mkdirSync(SCREENS, { recursive: true });
  await page.screenshot({ path: resolve(SCREENS, `${name}.png`) });
  const faults = await page.evaluate(inspectScreen);
  expect(faults, `${name}: what a person would see wrong`).toEqual({ pageOverflow: null, outside: [], undrawable: [] });
}

/** The contrast ratio (WCAG) of each matching element's text against what is behind it. */
function contrastOf(selector: string): { label: string; ratio: number }[] {
  const parse = (colour: string) => {
    const [r, g, b, a = 1] = colour.match(/[\d.]+/g)!.map(Number);
    return { r: r!, g: g!, b: b!, a };
  };
  const luminance = ({ r, g, b }: { r: number; g: number; b: number }) => {
    const channel = (value: number) => {
      const c = value / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    };
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
  };
  /** The colour behind an element: its own background over its ancestors', blended. */
  const backgroundOf = (element: Element | null): { r: number; g: number; b: number } => {
    if (!element) return { r: 255, g: 255, b: 255 };
    const own = parse(getComputedStyle(element).backgroundColor);
    if (own.a >= 1) return own;
    const below = backgroundOf(element.parentElement);
    return { r: own.r * own.a + below.r * (1 - own.a), g: own.g * own.a + below.g * (1 - own.a), b: own.b * own.a + below.b * (1 - own.a) };
  };
  return Array.from(document.querySelectorAll(selector)).map((button) => {
    const text = parse(getComputedStyle(button).color);
    const back = backgroundOf(button);
    const fore = { r: text.r * text.a + back.r * (1 - text.a), g: text.g * text.a + back.g * (1 - text.a), b: text.b * text.a + back.b * (1 - text.a) };
    const [light, dark] = [luminance(fore), luminance(back)].sort((x, y) => y - x);
    return { label: button.getAttribute('aria-label') ?? button.textContent?.trim() ?? '', ratio: (light! + 0.05) / (dark! + 0.05) };
  });
}

async function newScreen(theme: (typeof THEMES)[number], size: (typeof SIZES)[number]): Promise<{ context: BrowserContext; page: Page }> {
  const context = await browser.newContext({ locale: 'fa-IR', colorScheme: theme, viewport: { width: size.width, height: size.height } });
  await context.grantPermissions(['camera', 'microphone'], { origin: devserver.tenantOrigin(ALBORZ) });
  return { context, page: await context.newPage() };
}

const conversationList = (page: Page) => page.locator('aside.sidebar').getByRole('navigation', { name: 'گفتگوها' });

for (const theme of THEMES) {
  for (const size of SIZES) {
    const shot = (name: string) => `${name}-${size.name}-${theme}`;

    test(`${theme} theme at ${size.width}×${size.height}: sign-in, chat, conversation, account and call`, async () => {
      test.setTimeout(180_000);
      const { context, page } = await newScreen(theme, size);

      await page.goto(`${devserver.tenantOrigin(ALBORZ)}/auth/login/psw`);
      await expect(page.getByLabel('نام کاربری')).toBeVisible();
      await lookAt(page, shot('sign-in'));

      await signInWithPassword(page, ALI);
      await expectPanel(page).catch(async () => {
        // On a narrow window the rail's heading is in the menu sheet.
        await expect(page.getByText('گفتگویی را انتخاب کنید')).toBeVisible();
      });

      // The chat list lives in the module sidebar (on a narrow window, in the menu sheet).
      if (size.name === 'narrow') {
        await expect(conversationList(page)).toBeHidden();
        await page.getByRole('button', { name: 'باز کردن منو' }).click();
      }
      await expect(conversationList(page).getByRole('link').filter({ hasText: 'مریم حسینی' }).first()).toBeVisible();
      await lookAt(page, shot('chat-list'));
      // The folder tabs fit the sidebar: none hides behind a sideways scroll.
      const folders = page.getByRole('tablist', { name: 'پوشه‌ها' });
      expect(await folders.evaluate((element) => element.scrollWidth - element.clientWidth)).toBeLessThanOrEqual(0);
      for (const tab of await folders.getByRole('tab').all()) await expect(tab).toBeInViewport({ ratio: 1 });

      // Choosing a conversation opens it (and closes the sheet on a narrow window).
      await conversationList(page).getByRole('link').filter({ hasText: 'مریم حسینی' }).first().click();
      const conversation = page.getByRole('region', { name: 'مریم حسینی' });
      await expect(conversation.getByRole('heading', { name: 'مریم حسینی' })).toBeVisible();
      const message = page.getByRole('article', { name: /^پیام / }).filter({ hasText: 'جلسه فردا' }).last();
      await expect(message).toBeVisible();
      await expect(message.getByRole('img', { name: '🎉' })).toBeVisible();
      await expect(message.getByRole('button', { name: '❤️ ۱' })).toBeVisible();
      await expect(message.getByText('گزارش-ماهانه.pdf')).toBeVisible();
      // The body's emoji picture has loaded (the reaction strip's stay unloaded until it shows).
      const bodyEmoji = message.locator('.chat-message-body img.emoji[alt="🎉"]');
      await expect(bodyEmoji).toHaveJSProperty('complete', true);
      expect(await bodyEmoji.evaluate((image: HTMLImageElement) => image.naturalWidth)).toBeGreaterThan(0);
      if (size.name === 'narrow') await expect(conversationList(page)).toBeHidden();
      else {
        const share = await conversation.evaluate((element) => element.getBoundingClientRect().width / window.innerWidth);
        expect(share, 'the conversation column takes most of a wide window').toBeGreaterThanOrEqual(0.6);
      }
      await lookAt(page, shot('conversation'));
      const texts = await page.evaluate(contrastOf, '.chat-message-body, .chat-list-name, .chat-list-preview, .chat-header h2');
      expect(texts.filter((text) => text.ratio < 4.5), 'messages and conversation names that are hard to read').toEqual([]);

      await page.goto(`${devserver.tenantOrigin(ALBORZ)}/account/profile`);
      await expect(page.getByRole('heading', { name: 'پروفایل', level: 1 })).toBeVisible();
      await lookAt(page, shot('account'));
      if (size.name === 'narrow') {
        await page.getByRole('button', { name: 'باز کردن منو' }).click();
        await expect(page.getByRole('navigation', { name: 'حساب کاربری' })).toBeVisible();
        await lookAt(page, shot('account-menu'));
      }

      if (media) {
        await page.goto(`${devserver.tenantOrigin(ALBORZ)}/panel/chat`);
        if (size.name === 'narrow') await page.getByRole('button', { name: 'باز کردن منو' }).click();
        await conversationList(page).getByRole('link').filter({ hasText: TEAM }).first().click();
        await page.getByRole('button', { name: 'شروع تماس' }).click();
        const controls = page.getByRole('toolbar', { name: 'کنترل‌های تماس' });
        await expect(controls).toBeVisible();
        await lookAt(page, shot('call'));
        // Every control is on screen, none cut off by the stage above it.
        for (const button of await controls.getByRole('button').all()) await expect(button).toBeInViewport({ ratio: 1 });
        const contrasts = await page.evaluate(contrastOf, '.call-surface button');
        expect(contrasts.length).toBeGreaterThanOrEqual(7);
        expect(contrasts.filter((control) => control.ratio < 4.5), 'call controls whose text is hard to read').toEqual([]);
        await controls.getByRole('button', { name: 'خروج از تماس' }).click();
        await expect(controls).toBeHidden();
      }
      await context.close();
    });
  }

  test(`${theme} theme: a toast fits its window`, async () => {
    const context = await browser.newContext({ locale: 'fa-IR', viewport: { width: 392, height: 160 } });
    const page = await context.newPage();
    // The toast window's host: a stand-in that records the window sizes asked for and delivers messages.
    await page.addInitScript(() => {
      const listeners = new Map<string, ((payload: unknown) => void)[]>();
      const sizes: { width: number; height: number }[] = [];
      Object.assign(window, {
        __sizes: sizes,
        __deliver: (event: string, payload: unknown) => listeners.get(event)?.forEach((handler) => handler(payload)),
        braxoHost: {
          invoke: async (command: string, args: { width: number; height: number }) => {
            if (command === 'shell:window.current_monitor') return { scaleFactor: 1, workArea: { x: 0, y: 0, width: 1366, height: 820 } };
            if (command === 'shell:window.set_size') sizes.push(args);
            return null;
          },
          listen: (event: string, handler: (payload: unknown) => void) => {
            listeners.set(event, [...(listeners.get(event) ?? []), handler]);
            return () => undefined;
          },
        },
      });
    });
    await page.goto(`${devserver.tenantOrigin(ALBORZ)}/notification.html?position=bottom-right&theme=${theme}`);
    const target = { organizationId: ALBORZ, target: { type: 'chat-conversation', conversationId: '01890f3e-0000-7000-8000-000000000001' } };
    await page.evaluate(
      ({ target }) =>
        (window as unknown as { __deliver(event: string, payload: unknown): void }).__deliver('braxo:notification-service:renderer', {
          version: 1,
          type: 'present',
          presentationId: '01890f3e-0000-7000-8000-0000000000aa',
          model: {
            kind: 'notification',
            organizationId: 'alborz.localhost',
            organizationName: 'شرکت البرز',
            groupKey: 'chat:1',
            target,
            preview: { level: 'sender-and-preview', organizationName: 'شرکت البرز', senderName: 'مریم حسینی', excerpt: 'گزارش ماهانه آماده است 📄 لطفاً پیش از جلسه فردا نگاهی بیندازید و نظرتان را بنویسید 🙏' },
            eventIds: ['01890f3e-0000-7000-8000-0000000000bb'],
            count: 1,
            actions: [{ type: 'open-target', target }],
          },
        }),
      { target },
    );
    const toast = page.getByRole('button', { name: 'بستن' });
    await expect(toast).toBeVisible();
    await page.locator('.toast').hover();
    // The window takes the size the page asks for, as the host would.
    const size = await page.evaluate(() => (window as unknown as { __sizes: { width: number; height: number }[] }).__sizes.at(-1)!);
    expect(size.width).toBe(392);
    await page.setViewportSize({ width: size.width, height: size.height });
    await expect(toast).toBeInViewport({ ratio: 1 });
    await lookAt(page, `toast-${theme}`);
    await context.close();
  });
}
