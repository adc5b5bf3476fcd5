// A new mail in the real app: with the workspace window hidden, a colleague's mail shows a
// Persian toast from the notification stream, and a click on it opens the message's route.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { waitFor } from './desktop-app.mjs';
import { signInAs } from './devserver-api.mjs';
import { startNotificationRig } from './notification-rig.mjs';
import { connectAndSignIn } from './first-sign-in.mjs';

const ALBORZ = 'alborz.localhost';
const SUBJECT = 'صورت‌جلسه نشست بودجه';

describe('a new mail in the real app', () => {
  let rig;
  let app;
  let main;
  let toast;
  let messageId;

  before(async () => {
    rig = await startNotificationRig();
    ({ app, main } = rig);
  });

  after(async () => {
    toast?.close();
    await rig?.stop();
  });

  const mainVisible = async () => (await main.invoke('shell:window.is_visible', { label: 'main' })).ok;
  const toastPages = async () => (await app.targets()).filter((t) => t.type === 'page' && new URL(t.url).pathname === '/notification.html');

  it('shows a toast with the sender and the subject while the window is hidden', async () => {
    await connectAndSignIn(main, ALBORZ, `user1@${ALBORZ}`);
    await waitFor(async () => (await main.text()).includes('دسترسی سریع'), { what: 'the workspace', timeoutMs: 40000 });
    // The service window connects its stream once the organization's session is known.
    await waitFor(async () => (await main.invoke('read_active_notification_organization')).ok === ALBORZ, { what: 'alborz watched' });
    assert.deepEqual(await main.invoke('shell:window.hide', { label: 'main' }), { ok: null });

    const reader = await signInAs(ALBORZ, `user1@${ALBORZ}`);
    const colleague = await signInAs(ALBORZ, `user2@${ALBORZ}`);
    messageId = (await colleague.sendMail([reader.userId], SUBJECT, '<p>پیوست را ببینید.</p>')).id;

    await waitFor(async () => (await toastPages()).length === 1, { what: 'the toast window', timeoutMs: 15000 });
    toast = await app.page('notification.html');
    await waitFor(
      async () => {
        const shown = await toast.text();
        return shown.includes('مریم حسینی') && shown.includes(SUBJECT);
      },
      { what: 'the toast with the sender and the subject', timeoutMs: 15000 },
    );
  });

  it('opens the message route when the toast is clicked', async () => {
    await toast.click('article.toast', 'مریم حسینی');
    await waitFor(mainVisible, { what: 'the main window shown' });
    await waitFor(async () => (await main.evaluate('location.hash')) === `#/panel/messages?messageId=${messageId}`, {
      what: 'the message route',
    });
  });
});
