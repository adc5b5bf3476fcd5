// A call reaching a person whose workspace window is hidden: the ring comes as a toast with
// answer and decline, and either one is carried out by the workspace window.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { waitFor } from './desktop-app.mjs';
import { signInAs } from './devserver-api.mjs';
import { startNotificationRig } from './notification-rig.mjs';
import { connectAndSignIn } from './first-sign-in.mjs';

const ALBORZ = 'alborz.localhost';

describe('a ring while the workspace window is hidden', () => {
  let rig;
  let app;
  let main;
  let toast;
  let caller;
  let maryamId;
  let direct;

  before(async () => {
    rig = await startNotificationRig();
    ({ app, main } = rig);
    caller = await signInAs(ALBORZ, `user1@${ALBORZ}`);
    maryamId = (await signInAs(ALBORZ, `user2@${ALBORZ}`)).userId;
    direct = (await caller.conversations()).find((c) => c.type === 'direct' && c.peer?.fullName === 'مریم حسینی');
    assert.ok(direct, 'Ali has a direct conversation with Maryam');
  });

  after(async () => {
    toast?.close();
    await rig?.stop();
  });

  const sees = (text) => waitFor(async () => (await main.text()).includes(text), { what: text, timeoutMs: 20000 });
  const mainVisible = async () => (await main.invoke('shell:window.is_visible', { label: 'main' })).ok;
  const hideMain = async () => assert.deepEqual(await main.invoke('shell:window.hide', { label: 'main' }), { ok: null });
  const toastOffers = (label) => waitFor(async () => (await toast.text()).includes(label), { what: `the ring toast offering ${label}`, timeoutMs: 15000 });

  it('signs Maryam in and hides her workspace window', async () => {
    await connectAndSignIn(main, ALBORZ, `user2@${ALBORZ}`);
    await sees('مریم حسینی');
    await hideMain();
  });

  it('declines from the toast: the window comes forward and the ring ends everywhere', async () => {
    const room = await caller.startCall(direct.id);
    await waitFor(async () => (await app.targets()).some((t) => t.type === 'page' && new URL(t.url).pathname === '/notification.html'), {
      what: 'the toast window',
      timeoutMs: 15000,
    });
    toast = await app.page('notification.html');
    await toastOffers('رد تماس');
    assert.match(await toast.text(), /پاسخ به تماس/);

    await toast.click('button', 'رد تماس');
    await waitFor(mainVisible, { what: 'the workspace window shown' });
    await waitFor(async () => !(await toast.text()).includes('رد تماس'), { what: 'the ring gone from the toast', timeoutMs: 15000 });
    await waitFor(async () => !(await main.evaluate('!!document.querySelector("[role=alertdialog]")')), { what: 'no ring in the workspace' });
    // Declining does not join: Ali is alone in his call until he leaves it.
    assert.deepEqual((await caller.callOf(direct.id))?.participantIds, [caller.userId]);
    await caller.leaveCall(room.id);
  });

  it('answers from the toast: the workspace window joins the call', async () => {
    await hideMain();
    await caller.startCall(direct.id);
    await toastOffers('پاسخ به تماس');
    await toast.click('button', 'پاسخ به تماس');
    await waitFor(mainVisible, { what: 'the workspace window shown for the answer' });
    await waitFor(async () => (await caller.callOf(direct.id))?.participantIds.includes(maryamId), {
      what: 'Maryam in the call on the server',
      timeoutMs: 20000,
    });
  });
});
