import { expect, test, type Page, type Request } from '@playwright/test';
import { startDesktopRig, type DesktopRig } from '../support/desktop-setup';
import { chooseServer, expectPanel, signInWithPassword, storedSession } from '../support/sign-in';

// Two windows of one organization need a new access token at the same moment: the host's
// refresh lease lets one of them rotate, and the other takes the rotated tokens.
const SESSION_KEY = 'braxo-desk.session:alborz.localhost';
// A token that lives 95 s counts as expiring (90 s margin) five seconds after it was issued.
const ACCESS_TOKEN_TTL = 95;

let rig: DesktopRig;

test.beforeAll(async () => {
  rig = await startDesktopRig({ accessTokenTtl: ACCESS_TOKEN_TTL });
});

test.afterAll(async () => {
  await rig?.stop();
});

async function waitUntilExpiring(page: Page): Promise<void> {
  await page.waitForFunction(
    (key) => {
      const session = JSON.parse(localStorage.getItem(key) ?? 'null') as { expires_at: number } | null;
      return !!session && Date.now() / 1000 >= session.expires_at - 90;
    },
    SESSION_KEY,
    { polling: 250, timeout: 20_000 },
  );
}

test('two windows refreshing at once make one refresh call and both end with the new tokens', async () => {
  const context = await rig.newDesktop();
  const first = await rig.openWindow(context);
  await chooseServer(first, 'alborz.localhost');
  await signInWithPassword(first, 'user2@alborz.localhost');
  await expectPanel(first);
  const second = await rig.openWindow(context);
  await expectPanel(second);
  const signedIn = await storedSession(first, SESSION_KEY);

  await waitUntilExpiring(first);
  const refreshes: Request[] = [];
  const profileCalls = new Map<Page, Request>();
  context.on('request', (request) => {
    if (request.url().endsWith('/v1/auth/refresh')) refreshes.push(request);
  });
  for (const page of [first, second]) {
    page.on('request', (request) => {
      if (request.url().endsWith('/v1/me')) profileCalls.set(page, request);
    });
  }
  const acquiresBefore = rig.host.commandCount('try_acquire_refresh_lease');

  await Promise.all([first.reload(), second.reload()]);
  await expect.poll(() => profileCalls.size).toBe(2);

  const rotated = await storedSession(first, SESSION_KEY);
  expect(rotated?.refresh_token).not.toBe(signedIn?.refresh_token);
  expect(await storedSession(second, SESSION_KEY)).toEqual(rotated);
  expect(refreshes).toHaveLength(1);
  for (const request of profileCalls.values()) {
    expect(request.headers().authorization).toBe(`Bearer ${rotated!.access_token}`);
  }
  expect(rig.host.commandCount('try_acquire_refresh_lease')).toBeGreaterThan(acquiresBefore);
  expect(rig.host.commandCount('release_refresh_lease')).toBeGreaterThan(0);
  await context.close();
});
