import { expect, test, type Page, type Request } from '@playwright/test';
import { startDesktopRig, type DesktopRig } from '../support/desktop-setup';
import { chooseServer, expectPanel, signInWithPassword, storedSession, waitUntilSessionExpiring } from '../support/sign-in';

// Two windows of one organization need a new access token at the same moment: the host's
// refresh lease lets one of them rotate, and the other takes the rotated tokens.
const SESSION_KEY = 'braxo-desk.session:alborz.localhost';
// A token that lives 95 s counts as expiring (90 s margin) five seconds after it was issued.
const ACCESS_TOKEN_TTL = 95;
// The rail's mail count counts as fresh for 3 s; a window refetches it on coming into view only after that.
const MAIL_COUNTS_FRESH_MS = 3000;
const MAIL_COUNTS = '/v1/mail/messages/counts';

let rig: DesktopRig;

test.beforeAll(async () => {
  rig = await startDesktopRig({ accessTokenTtl: ACCESS_TOKEN_TTL });
});

test.afterAll(async () => {
  await rig?.stop();
});

test('two windows refreshing at once make one refresh call and both end with the new tokens', async () => {
  const context = await rig.newDesktop();
  const countsFetchedAt = new Map<Page, number>();
  context.on('request', (request) => {
    if (request.url().endsWith(MAIL_COUNTS)) countsFetchedAt.set(request.frame().page(), Date.now());
  });
  const first = await rig.openWindow(context);
  await chooseServer(first, 'alborz.localhost');
  await signInWithPassword(first, 'user2@alborz.localhost');
  await expectPanel(first);
  const second = await rig.openWindow(context);
  await expectPanel(second);
  const signedIn = await storedSession(first, SESSION_KEY);

  await waitUntilSessionExpiring(first, SESSION_KEY);
  // The second window opened later: its count may still be fresh, and a fresh query is not refetched.
  await expect
    .poll(() => Math.min(...[first, second].map((page) => Date.now() - (countsFetchedAt.get(page) ?? 0))))
    .toBeGreaterThan(MAIL_COUNTS_FRESH_MS);
  const refreshes: Request[] = [];
  const apiCalls = new Map<Page, Request>();
  context.on('request', (request) => {
    if (request.url().endsWith('/v1/auth/refresh')) refreshes.push(request);
  });
  for (const page of [first, second]) {
    page.on('request', (request) => {
      if (request.url().endsWith(MAIL_COUNTS)) apiCalls.set(page, request);
    });
  }
  const callsBefore = rig.host.calls.length;

  // Both windows come back into view at once: each refetches its stale queries, and each finds
  // the access token about to expire.
  await Promise.all(
    [first, second].map((page) => page.evaluate(() => window.dispatchEvent(new Event('visibilitychange')))),
  );
  await expect.poll(() => apiCalls.size).toBe(2);

  const rotated = await storedSession(first, SESSION_KEY);
  expect(rotated?.refresh_token).not.toBe(signedIn?.refresh_token);
  expect(await storedSession(second, SESSION_KEY)).toEqual(rotated);
  expect(refreshes).toHaveLength(1);
  for (const request of apiCalls.values()) {
    expect(request.headers().authorization).toBe(`Bearer ${rotated!.access_token}`);
  }
  const leaseCalls = rig.host.calls.slice(callsBefore).filter((call) => call.command.endsWith('_refresh_lease'));
  const owners = new Set(leaseCalls.map((call) => (call.args as { ownerId: string }).ownerId));
  expect(owners.size).toBe(2);
  for (const owner of owners) {
    const own = leaseCalls.filter((call) => (call.args as { ownerId: string }).ownerId === owner);
    expect(own[0]?.command).toBe('try_acquire_refresh_lease');
  }
  expect(leaseCalls.filter((call) => call.command === 'release_refresh_lease')).toHaveLength(2);
  await context.close();
});
