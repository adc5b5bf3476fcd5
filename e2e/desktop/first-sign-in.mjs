// The first launch's way in: the server setup takes an organization's domain, then its sign-in
// form takes a person of it (demo password).
import { waitFor } from './desktop-app.mjs';

const seesText = (main, text) => waitFor(async () => (await main.text()).includes(text), { what: text, timeoutMs: 40000 });

export async function connectAndSignIn(main, organizationId, email) {
  await seesText(main, 'اتصال به سرور');
  await main.fill('input', organizationId);
  await main.click('button', 'بررسی و ورود');
  await seesText(main, 'برای اتصال به این سرور وارد حساب کاربری خود شوید');
  await main.fill('body input:not([type=password])', email);
  await main.fill('body input[type=password]', 'braxo-demo');
  await main.click('body button', 'ورود');
}

// After a switch the host marks the organization active before the window reloads into it, and
// the old page (its menu still open) may name the same people, so the reloaded page's title,
// which ends with the organization's name, is what says the switch is on screen.
export const waitForOrganizationPage = (main, organizationName) =>
  waitFor(async () => new RegExp(`${organizationName}$`).test(await main.evaluate('document.title')), {
    what: `${organizationName} in the window title`,
    timeoutMs: 40000,
  });
