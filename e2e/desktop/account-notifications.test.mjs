// The notifications page's desktop tab and the main window's notification duties in the real app,
// with two organizations: both listed as connected, a preference that keeps a colleague's message
// off the desktop, a reply written from a toast, and an organization taken out of the background.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { addSignedInOrganizations, announceProfiles, lastTrayState, waitForTrayStates } from './background-organizations.mjs';
import { waitFor } from './desktop-app.mjs';
import { signInAs } from './devserver-api.mjs';
import { connectAndSignIn } from './first-sign-in.mjs';
import { startNotificationRig } from './notification-rig.mjs';

const ALBORZ = 'alborz.localhost';
const ZAGROS = 'zagros.localhost';
const REPLY = 'پاسخ از اعلان دسکتاپ';

describe('desktop tab and replies from a toast', () => {
  let rig;
  let main;
  let service;
  let toast;

  before(async () => {
    rig = await startNotificationRig();
    main = rig.main;
    await connectAndSignIn(main, ALBORZ, `user1@${ALBORZ}`);
    await waitFor(async () => (await main.text()).includes('علی رضایی'), { what: 'the alborz workspace', timeoutMs: 40000 });
    await addSignedInOrganizations(main, [{ id: ZAGROS, title: 'زاگرس', email: `user1@${ZAGROS}` }]);
    service = await announceProfiles(rig.app, main);
    await waitForTrayStates(service, [ALBORZ, ZAGROS], 'connected');
  });

  after(async () => {
    toast?.close();
    service?.close();
    await rig?.stop();
  });

  const sees = (page, text) => waitFor(async () => (await page.text()).includes(text), { what: text, timeoutMs: 20000 });
  const directWith = async (colleague, name) => (await colleague.conversations()).find((c) => c.type === 'direct' && c.peer?.fullName === name);

  it('keeps a message off the desktop where the person switched it off, and replies from the next toast', async () => {
    const me = await signInAs(ZAGROS, `user1@${ZAGROS}`);
    await me.replacePreferences([{ eventKind: 'chat.message.received', channelId: 'desktop-stream', enabled: false }]);
    const zagrosColleague = await signInAs(ZAGROS, `user2@${ZAGROS}`);
    await zagrosColleague.postMessage((await directWith(zagrosColleague, 'نرگس جعفری')).id, '<p>این نباید دیده شود</p>');

    const alborzColleague = await signInAs(ALBORZ, `user2@${ALBORZ}`);
    const conversation = await directWith(alborzColleague, 'علی رضایی');
    await alborzColleague.postMessage(conversation.id, '<p>جلسه ساعت ده است</p>');
    toast = await rig.app.page('notification.html');
    const shown = await sees(toast, 'جلسه ساعت ده است').then(() => toast.text());
    assert.ok(!shown.includes('این نباید دیده شود'), 'the switched-off message gave no toast');

    await main.evaluate(`window.prompt = (question) => { window.asked = question; return ${JSON.stringify(REPLY)}; }`);
    await toast.click('article.toast button', 'پاسخ');
    const reply = await waitFor(
      async () => (await alborzColleague.messages(conversation.id)).find((message) => message.content.includes(REPLY)),
      { what: 'the reply on the server', timeoutMs: 20000 },
    );
    assert.equal(await main.evaluate('window.asked'), 'پاسخ خود را بنویسید');
    assert.notEqual(reply.senderId, alborzColleague.userId);
  });

  it('lists both organizations connected and takes one out of the background', async () => {
    await main.evaluate(`location.hash = '#/account/notifications'`);
    await main.click('[role=tab]', 'اپلیکیشن دسکتاپ');
    await sees(main, '۲ از ۲ فعال');
    await waitFor(async () => (await main.evaluate(`[...document.querySelectorAll('.badge')].filter((b) => b.textContent === 'متصل').length`)) === 2, {
      what: 'both organizations connected',
    });

    await main.click('input[aria-label="اعلان پس‌زمینه برای زاگرس"]');
    await sees(main, '۱ از ۲ فعال');
    await waitFor(
      async () => (await lastTrayState(service)).organizations.find((entry) => entry.organizationId === ZAGROS)?.connectionState === 'disconnected',
      { what: 'the zagros stream stopped in the tray' },
    );
    const profiles = (await main.invoke('list_notification_profiles')).ok;
    assert.deepEqual(
      profiles.map((p) => [p.organizationId, p.backgroundEnabled]),
      [
        [ALBORZ, true],
        [ZAGROS, false],
      ],
    );
  });

});
