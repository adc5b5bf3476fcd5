// Background notifications in the real app: with two organizations signed in and the workspace
// window hidden, a colleague's message in the inactive organization shows a Persian toast, counts
// in the tray, and a click on the toast opens that conversation in the workspace window.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { waitFor } from './desktop-app.mjs';
import { PageSession } from './cdp-client.mjs';
import { signInAs } from './devserver-api.mjs';
import { startNotificationRig } from './notification-rig.mjs';
import { soundPlays, watchSounds } from './service-probes.mjs';
import { connectAndSignIn, waitForOrganizationPage } from './first-sign-in.mjs';

const ALBORZ = 'alborz.localhost';
const ZAGROS = 'zagros.localhost';
const COLLEAGUE = 'امیر صادقی';
const MESSAGE = 'سلام نرگس، گزارش فصل را فرستادم';

describe('background notifications in the real app', () => {
  let rig;
  let screenLock;
  let app;
  let main;
  let service;
  let toast;
  let conversationId;

  before(async () => {
    rig = await startNotificationRig();
    ({ screenLock, app, main } = rig);
    service = await app.page('notification-service.html');
    await watchSounds(service);
  });

  after(async () => {
    toast?.close();
    service?.close();
    await rig?.stop();
  });

  // Every play of the notification sound in the service window, and whether it really played.
  const sounds = async () => (await soundPlays(service)).filter((play) => /\/notification[^/]*\.wav$/.test(play.src));
  const soundsSettled = (count) =>
    waitFor(
      async () => {
        const plays = await sounds();
        return plays.length === count && plays.every((play) => play.outcome !== 'pending') && plays;
      },
      { what: `${count} notification sounds started` },
    );

  const sees = (text, what = text) => waitFor(async () => (await main.text()).includes(text), { what, timeoutMs: 20000 });
  const activeOrganization = async () => (await main.invoke('read_active_notification_organization')).ok;
  const trayIcon = async () => (await main.invoke('shell:tray.get_by_id', { id: 'main-tray' })).ok;
  const mainVisible = async () => (await main.invoke('shell:window.is_visible', { label: 'main' })).ok;
  const trayLabels = (icon) => icon.menu.filter((entry) => !entry.separator).map((entry) => entry.label);
  const toastVisible = async () => (await main.invoke('shell:window.is_visible', { label: 'braxo-toast' })).ok;
  const toastPages = async () => (await app.targets()).filter((t) => t.type === 'page' && new URL(t.url).pathname === '/notification.html');

  // What the tray should count: user1's unread messages in both organizations, as the server has them.
  const totalUnread = async () => {
    const counts = await Promise.all([ALBORZ, ZAGROS].map(async (id) => (await signInAs(id, `user1@${id}`)).unreadMessages()));
    return counts[0] + counts[1];
  };

  async function signIn(scope, email) {
    await main.fill(`${scope} input:not([type=password])`, email);
    await main.fill(`${scope} input[type=password]`, 'braxo-demo');
    await main.click(`${scope} button`, 'ورود');
  }


  it('watches both organizations in the background with alborz active and the window hidden', async () => {
    await connectAndSignIn(main, ALBORZ, `user1@${ALBORZ}`);
    await sees('علی رضایی', 'the alborz workspace');

    await main.click('button.user-trigger', 'علی رضایی');
    await main.click('[role=menuitem]', 'افزودن سرور');
    await waitFor(() => main.evaluate('!!document.querySelector("[role=dialog] input")'), { what: 'add-server dialog' });
    await main.fill('[role=dialog] input', ZAGROS);
    await main.click('[role=dialog] button', 'بررسی و ورود');
    await waitFor(() => main.evaluate('!!document.querySelector("[role=dialog] input[type=password]")'), { what: 'dialog sign-in' });
    await signIn('[role=dialog]', `user1@${ZAGROS}`);
    await waitFor(async () => (await activeOrganization()) === ZAGROS, { what: 'zagros active' });
    await waitForOrganizationPage(main, 'زاگرس');
    await sees('نرگس جعفری');

    await main.click('button.user-trigger', 'نرگس جعفری');
    await main.click('[role=menuitem]', 'آلبرز');
    await waitFor(async () => (await activeOrganization()) === ALBORZ, { what: 'alborz active again' });
    await waitForOrganizationPage(main, 'آلبرز');
    await sees('علی رضایی');

    const icon = await waitFor(
      async () => {
        const current = await trayIcon();
        return trayLabels(current).includes('✓ آلبرز') && current;
      },
      { what: 'the tray listing both organizations' },
    );
    assert.deepEqual(trayLabels(icon), ['نمایش برنامه', '✓ آلبرز', 'زاگرس', 'خروج از همه حساب‌ها', 'خروج از برنامه']);

    assert.deepEqual(await main.invoke('shell:window.hide', { label: 'main' }), { ok: null });
    assert.equal(await mainVisible(), false);
  });

  it('shows a Persian toast when a colleague writes in zagros', async () => {
    const colleague = await signInAs(ZAGROS, `user2@${ZAGROS}`);
    const direct = (await colleague.conversations()).find((c) => c.type === 'direct' && c.peer?.fullName === 'نرگس جعفری');
    assert.ok(direct, 'the colleague has a direct conversation with user1');
    conversationId = direct.id;
    await colleague.postMessage(conversationId, MESSAGE);

    await waitFor(async () => (await toastPages()).length === 1, { what: 'the toast window', timeoutMs: 10000 });
    toast = await app.page('notification.html');
    const text = await waitFor(
      async () => {
        const shown = await toast.text();
        return shown.includes(COLLEAGUE) && shown.includes(MESSAGE) && shown;
      },
      { what: 'the toast with the sender and the message', timeoutMs: 10000 },
    );
    assert.match(text, /بستن/);
    // The window shows once the toast's content has sized it.
    await waitFor(toastVisible, { what: 'the toast window shown' });
    assert.equal(await toast.evaluate('document.documentElement.dir'), 'rtl');
    // The window is sized to the toast: it fits whole, with no scrollbar and its close button in view.
    await waitFor(
      () =>
        toast.evaluate(`(() => {
          const root = document.documentElement;
          const close = [...document.querySelectorAll('button')].find((button) => button.textContent.trim() === 'بستن');
          const box = close && close.getBoundingClientRect();
          return root.scrollWidth <= innerWidth && root.scrollHeight <= innerHeight && !!box && box.left >= 0 && box.right <= innerWidth && box.bottom <= innerHeight;
        })()`),
      { what: 'the toast fitting its window' },
    );
    await soundsSettled(1);
  });

  it('counts the unread messages of both organizations in the tray tooltip, zagros’s new one included', async () => {
    const unread = await totalUnread();
    await waitFor(async () => (await trayIcon()).tooltip === `BraxoDesk · ${unread} unread`, {
      what: `the tooltip "BraxoDesk · ${unread} unread"`,
      timeoutMs: 10000,
    });
  });

  it('opens the conversation in zagros when the toast is clicked', async () => {
    await toast.click('article.toast', COLLEAGUE);
    await waitFor(mainVisible, { what: 'the main window shown' });
    await waitFor(async () => (await activeOrganization()) === ZAGROS, { what: 'zagros active' });
    await waitFor(async () => (await main.evaluate('location.hash')) === `#/panel/chat/${conversationId}`, {
      what: 'the conversation route',
    });
    await sees(MESSAGE, 'the message in the conversation');
  });

  it('holds back what arrives while the screen is locked', async () => {
    assert.deepEqual(await main.invoke('shell:window.hide', { label: 'main' }), { ok: null });
    screenLock.set('locked');
    // Reading the desktop state makes the host look at the lock now and tell the service window.
    assert.equal((await service.invoke('read_desktop_state')).ok.lockState, 'locked');
    await waitFor(async () => (await toastVisible()) !== true, { what: 'the toast window hidden while locked' });
    toast.close();
    toast = undefined;

    const soundsBefore = (await sounds()).length;
    const colleague = await signInAs(ZAGROS, `user2@${ZAGROS}`);
    const team = (await colleague.conversations()).find((c) => c.type === 'group' && c.name === 'تیم زاگرس');
    // The conversation whose toast was just clicked, and another one.
    await colleague.postMessage(conversationId, 'پیام اول در زمان قفل');
    await colleague.postMessage(team.id, 'پیام دوم در زمان قفل');
    // The tray catching up shows the service window has taken both messages in.
    await waitFor(
      async () => {
        const unread = await totalUnread();
        return unread > 0 && (await trayIcon()).tooltip === `BraxoDesk · ${unread} unread`;
      },
      { what: 'the tray counting the messages sent while locked' },
    );
    assert.notEqual(await toastVisible(), true);
    assert.equal((await sounds()).length, soundsBefore, 'no sound while locked');
    for (const target of await toastPages()) {
      const page = await PageSession.open(target);
      try {
        assert.equal(await page.evaluate('document.querySelectorAll("article.toast").length'), 0);
      } finally {
        page.close();
      }
    }
  });

  it('shows one summary of zagros after the unlock, with one sound', async () => {
    const soundsBefore = (await sounds()).length;
    screenLock.set('unlocked');
    await waitFor(toastVisible, { what: 'the toast window shown after the unlock' });
    const [target] = await toastPages();
    toast = await PageSession.open(target);
    const text = await waitFor(
      async () => {
        const shown = await toast.text();
        return shown.includes('۲ اعلان جدید') && shown;
      },
      { what: 'the summary toast' },
    );
    assert.match(text, /زاگرس/);
    assert.doesNotMatch(text, /پیام (اول|دوم) در زمان قفل/);
    assert.equal(await toast.evaluate('document.querySelectorAll("article.toast").length'), 1);
    await soundsSettled(soundsBefore + 1);
  });

  it('hears every notification sound play', async () => {
    const plays = await sounds();
    assert.ok(plays.length >= 2);
    assert.deepEqual(
      plays.map((play) => play.outcome),
      plays.map(() => 'played'),
    );
  });
});
