import AxeBuilder from '@axe-core/playwright';
import { expect, test, type Browser, type Page } from '@playwright/test';
import { launchChromium } from '../support/browser';
import { startDevserver, type Devserver } from '../support/devserver';
import { signInWithPassword } from '../support/sign-in';

// Every module page and every account page, as an administrator sees them, at the wide light and
// the narrow dark window: no serious or critical axe finding, no page error and nothing wider
// than the window.
const ALBORZ = 'alborz.localhost';
const VIEWS = [
  { name: '1366×820 light', width: 1366, height: 820, colorScheme: 'light' },
  { name: '800×700 dark', width: 800, height: 700, colorScheme: 'dark' },
] as const;
const PAGES = [
  '/panel/chat',
  'a conversation',
  '/panel/messages',
  '/panel/compose',
  '/panel/highlights',
  '/panel/calendar',
  '/panel/sticky-note',
  '/panel/whiteboard',
  '/panel/files',
  '/panel/assistant',
  '/account/profile',
  '/account/notifications',
  '/account/sessions',
  '/account/api-keys',
  '/account/signatures',
  '/account/encryption-keys',
  '/account/users',
  '/account/groups',
  '/account/templates',
  '/account/highlights',
];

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

/** Waits until nothing on the page says it is still loading. */
async function settled(page: Page): Promise<void> {
  await expect(page.locator('[aria-busy="true"], .skeleton, [role="status"][aria-label="Loading"], [role="status"][aria-label="در حال بارگذاری..."]')).toHaveCount(0);
}

async function open(page: Page, path: string): Promise<void> {
  if (path === 'a conversation') {
    await page.goto(`${devserver.tenantOrigin(ALBORZ)}/panel/chat`);
    // Narrow, the conversation list is behind the menu button; its first link is still in the page.
    const first = page.locator('a[href^="/panel/chat/"]').first();
    await expect(first).toBeAttached();
    await page.goto(`${devserver.tenantOrigin(ALBORZ)}${await first.getAttribute('href')}`);
    await expect(page.getByRole('textbox').first()).toBeVisible();
  } else {
    await page.goto(`${devserver.tenantOrigin(ALBORZ)}${path}`);
  }
  await expect(page.locator('#root')).not.toBeEmpty();
  await settled(page);
}

for (const view of VIEWS) {
  test(`every page at ${view.name}: no serious axe finding, page error or overflow`, async () => {
    test.setTimeout(8 * 60_000);
    const context = await browser.newContext({ locale: 'fa-IR', colorScheme: view.colorScheme, viewport: { width: view.width, height: view.height } });
    const page = await context.newPage();
    const pageErrors: string[] = [];
    page.on('pageerror', (error) => pageErrors.push(`${page.url()}: ${error.message}`));
    await page.goto(`${devserver.tenantOrigin(ALBORZ)}/panel`);
    await signInWithPassword(page, 'admin@alborz.localhost');
    // Narrow, the rail is behind the menu button; the chat page says it is there.
    await expect(page.getByText('گفتگویی را انتخاب کنید')).toBeVisible();

    const findings: string[] = [];
    for (const path of PAGES) {
      await open(page, path);
      const result = await new AxeBuilder({ page }).analyze();
      for (const violation of result.violations.filter((entry) => entry.impact === 'serious' || entry.impact === 'critical')) {
        const where = violation.nodes.slice(0, 3).map((node) => node.target.join(' ')).join(' | ');
        findings.push(`${path}: ${violation.id} (${violation.impact}): ${violation.help} — ${where}`);
      }
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
      if (overflow > 0) findings.push(`${path}: ${overflow} px wider than the window`);
    }
    await context.close();
    expect([...findings, ...pageErrors]).toEqual([]);
  });
}
