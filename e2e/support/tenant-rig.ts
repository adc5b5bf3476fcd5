import { test, type Browser, type BrowserContext, type Page } from '@playwright/test';
import { launchChromium } from './browser';
import { DEMO_PASSWORD, startDevserver, type Devserver } from './devserver';
import { expectPanel, signInWithPassword } from './sign-in';
import { tenantApi } from './tenant-api';

/**
 * A devserver and Chromium of the test file's own, started before its tests and stopped after,
 * with the ways in to one organization: a signed-in page per person and API calls with a token.
 */
export function tenantRig(domain: string) {
  let devserver: Devserver;
  let browser: Browser;
  test.beforeAll(async () => {
    devserver = await startDevserver();
    browser = await launchChromium(devserver.spki);
  });
  test.afterAll(async () => {
    await browser?.close();
    await devserver?.stop();
  });
  const api = tenantApi(() => devserver, domain);
  return {
    api,
    /** The running devserver, for a test that starts a browser of its own. */
    devserver: () => devserver,
    browser: () => browser,
    async tokenOf(email: string): Promise<string> {
      return (await api('POST', '/v1/auth/login', null, { email, password: DEMO_PASSWORD })).json.accessToken;
    },
    /** A fresh browser context signed in as the person, on the panel. */
    async signedIn(email: string): Promise<{ context: BrowserContext; page: Page }> {
      const context = await browser.newContext({ locale: 'fa-IR' });
      const page = await context.newPage();
      await page.goto(`${devserver.tenantOrigin(domain)}/panel`);
      await signInWithPassword(page, email);
      await expectPanel(page);
      return { context, page };
    },
  };
}
