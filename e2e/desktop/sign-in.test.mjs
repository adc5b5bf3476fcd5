// The real desktop app against the devserver, as a new user goes: server setup, sign-in, the
// Persian workspace, a second organization and back, and signing out.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { DesktopApp, ensureDisplay, waitFor } from './desktop-app.mjs';
import { devserverOrigin, startDevserver } from './devserver-process.mjs';
import { connectAndSignIn, waitForOrganizationPage } from './first-sign-in.mjs';

describe('signing in to the real app', () => {
  let devserver;
  let display;
  let app;
  let main;

  before(async () => {
    devserver = await startDevserver();
    display = await ensureDisplay();
    app = await DesktopApp.start({ display: display.display, env: { BRAXO_DEV_TRUSTED_CERT: devserver.trustedCertificate } });
    main = await app.page('index.html');
  });

  after(async () => {
    main?.close();
    await app?.stop();
    display?.stop();
    await devserver?.stop();
  });

  const sees = (text, what = text) => waitFor(async () => (await main.text()).includes(text), { what, timeoutMs: 40000 });
  const activeOrganization = async () => (await main.invoke('read_active_notification_organization')).ok;

  async function signIn(scope, email) {
    await main.fill(`${scope} input:not([type=password])`, email);
    await main.fill(`${scope} input[type=password]`, 'braxo-demo');
    await main.click(`${scope} button`, 'ورود');
  }

  it('connects to the organization and signs in to the right-to-left workspace', async () => {
    // What the page reports as errors on the way in: a first sign-in leaves none.
    await main.evaluate(`(() => {
      window.braxoTestErrors = [];
      const report = console.error.bind(console);
      console.error = (...parts) => { window.braxoTestErrors.push(parts.map(String).join(' ')); report(...parts); };
    })()`);
    await connectAndSignIn(main, 'alborz.localhost', 'admin@alborz.localhost');
    await sees('دسترسی سریع', 'the workspace panel');
    assert.deepEqual(await main.evaluate('window.braxoTestErrors'), []);

    assert.match(await main.evaluate('location.hash'), /^#\/panel/);
    assert.equal(await main.evaluate('document.documentElement.dir'), 'rtl');
    assert.equal(await main.evaluate('getComputedStyle(document.body).direction'), 'rtl');
    await sees('سارا احمدی');
    assert.equal(await activeOrganization(), 'alborz.localhost');
    const profiles = (await main.invoke('list_notification_profiles')).ok;
    assert.deepEqual(profiles.map((p) => [p.organizationId, p.title, p.apiOrigin]), [
      ['alborz.localhost', 'آلبرز', devserverOrigin('alborz.localhost')],
    ]);
  });

  it('adds the second organization, switches to it and back', async () => {
    await main.click('button.user-trigger', 'سارا احمدی');
    await main.click('[role=menuitem]', 'افزودن سرور');
    await waitFor(() => main.evaluate('!!document.querySelector("[role=dialog] input")'), { what: 'add-server dialog' });
    await main.fill('[role=dialog] input', 'zagros.localhost');
    await main.click('[role=dialog] button', 'بررسی و ورود');
    await waitFor(() => main.evaluate('!!document.querySelector("[role=dialog] input[type=password]")'), { what: 'dialog sign-in' });
    await signIn('[role=dialog]', 'user1@zagros.localhost');
    await waitFor(async () => (await activeOrganization()) === 'zagros.localhost', { what: 'zagros active', timeoutMs: 40000 });
    await waitForOrganizationPage(main, 'زاگرس');
    await sees('نرگس جعفری');

    await main.click('button.user-trigger', 'نرگس جعفری');
    await main.click('[role=menuitem]', 'آلبرز');
    await waitFor(async () => (await activeOrganization()) === 'alborz.localhost', { what: 'alborz active', timeoutMs: 40000 });
    await waitForOrganizationPage(main, 'آلبرز');
    await sees('سارا احمدی');
  });

  it('signs out of the active organization and lands in the other one', async () => {
    await main.click('button.user-trigger', 'سارا احمدی');
    await main.click('[role=menuitem]', 'خروج از آلبرز');
    await waitFor(async () => (await activeOrganization()) === 'zagros.localhost', { what: 'zagros active again', timeoutMs: 40000 });
    await waitForOrganizationPage(main, 'زاگرس');
    await sees('نرگس جعفری');
    const sessions = await main.evaluate('Object.keys(localStorage).filter((k) => k.startsWith("braxo-desk.session")).sort()');
    assert.deepEqual(sessions, ['braxo-desk.session:zagros.localhost']);
  });
});
