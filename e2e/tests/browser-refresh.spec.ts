import { expect, test, type Browser, type Page, type Request } from '@playwright/test';
import { launchChromium } from '../support/browser';
import { startDevserver, type Devserver } from '../support/devserver';
import { expectPanel, signInWithPassword, storedSession, waitUntilSessionExpiring } from '../support/sign-in';

// Two browser tabs share one session and need a new access token at the same moment: they take
// turns under a Web Lock, the second takes the tokens the first stored, and both stay signed in.
const SESSION_KEY = 'braxo-desk.session';
// A token that lives 95 s counts as expiring (90 s margin) five seconds after it was issued.
const ACCESS_TOKEN_TTL = 95;

let devserver: Devserver;
let browser: Browser;

test.beforeAll(async () => {
  devserver = await startDevserver({ accessTokenTtl: ACCESS_TOKEN_TTL });
  browser = await launchChromium(devserver.spki);
});

test.afterAll(async () => {
  await browser?.close();
  await devserver?.stop();
});

test('two tabs refreshing at once make one refresh call and both stay signed in with the new tokens', async () => {
  const context = await browser.newContext({ locale: 'fa-IR' });
  const first = await context.newPage();
  await first.goto(`${devserver.tenantOrigin('alborz.localhost')}/panel`);
  await signInWithPassword(first, 'user2@alborz.localhost');
  await expectPanel(first);
  const second = await context.newPage();
  await second.goto(`${devserver.tenantOrigin('alborz.localhost')}/panel`);
  await expectPanel(second);
  const signedIn = await storedSession(first, SESSION_KEY);

  await waitUntilSessionExpiring(first, SESSION_KEY);
  const refreshes: Request[] = [];
  const apiCalls = new Map<Page, Request>();
  context.on('request', (request) => {
    if (request.url().endsWith('/v1/auth/refresh')) refreshes.push(request);
  });
  for (const page of [first, second]) {
    page.on('request', (request) => {
      if (request.url().endsWith('/v1/me') && request.headers().authorization !== `Bearer ${signedIn?.access_token}`) apiCalls.set(page, request);
    });
  }

  // The server holds the first refresh until the other tab has also asked for one, or is seen
  // waiting its turn for the refresh lock: the two tabs have then truly refreshed at once.
  let refreshCalls = 0;
  let otherAsked!: () => void;
  const otherRefresh = new Promise<void>((resolve) => (otherAsked = resolve));
  let released = false;
  const otherWaitsForLock = async () => {
    while (!released) {
      const waiting = await first
        .evaluate(async () => (await navigator.locks.query()).pending?.some((lock) => lock.name?.startsWith('braxo-session-refresh')) ?? false)
        .catch(() => false);
      if (waiting) return;
      await first.waitForTimeout(100);
    }
  };
  await context.route('**/v1/auth/refresh', async (route) => {
    refreshCalls += 1;
    if (refreshCalls === 1) await Promise.race([otherRefresh, otherWaitsForLock()]);
    else otherAsked();
    released = true;
    await route.continue();
  });

  // Both tabs load again at once, and each finds the access token about to expire.
  await Promise.all([first.reload(), second.reload()]);
  await expect.poll(() => apiCalls.size).toBe(2);

  const rotated = await storedSession(first, SESSION_KEY);
  expect(rotated?.refresh_token).not.toBe(signedIn?.refresh_token);
  expect(await storedSession(second, SESSION_KEY)).toEqual(rotated);
  // One rotation. A tab whose storage had not yet heard of it may also try the old token, be
  // refused, and take the stored tokens; it must not sign anybody out.
  const answers = await Promise.all(refreshes.map(async (request) => (await request.response())?.status()));
  expect(answers.filter((status) => status === 200)).toHaveLength(1);
  for (const request of apiCalls.values()) expect(request.headers().authorization).toBe(`Bearer ${rotated!.access_token}`);
  for (const page of [first, second]) await expect(page.getByRole('heading', { name: 'دسترسی سریع' })).toBeVisible();
  await context.close();
});
