// The workspace server goes away for 30 s and comes back on the same data: every background
// connection shows "retrying" and then "connected" again, what was written to a notification
// log meanwhile is taken in from the stream's cursor exactly once, and nothing is shown twice.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import {
  addSignedInOrganizations,
  connectionStates,
  announceProfiles,
  waitForTrayStates,
} from './background-organizations.mjs';
import { waitFor } from './desktop-app.mjs';
import { PageSession } from './cdp-client.mjs';
import { signInAs } from './devserver-api.mjs';
import { appendChatNotice } from './notification-log.mjs';
import { startNotificationRig } from './notification-rig.mjs';
import { storedEvents } from './service-probes.mjs';

const ALBORZ = 'alborz.localhost';
const ZAGROS = 'zagros.localhost';
const ORGANIZATIONS = [ALBORZ, ZAGROS];
const DOWN_MS = 30000;
const BEFORE = 'پیش از قطع سرور';
const MEANWHILE = 'نوشته‌شده در زمان قطع سرور';
const AFTER = 'پس از بازگشت سرور';

describe('background notifications across a devserver restart', () => {
  let dataDir;
  let rig;
  let devserver;
  let app;
  let service;
  let colleague;
  let recipient;
  let conversationId;
  let writtenMeanwhile;

  before(async () => {
    dataDir = mkdtempSync(join(tmpdir(), 'braxo-e2e-devserver-'));
    rig = await startNotificationRig({ devserverOptions: { dataDir } });
    ({ devserver, app } = rig);
    const users = await addSignedInOrganizations(rig.main, [
      { id: ALBORZ, title: 'آلبرز', email: `user1@${ALBORZ}` },
      { id: ZAGROS, title: 'زاگرس', email: `user1@${ZAGROS}` },
    ]);
    recipient = users.get(ZAGROS);
    colleague = await signInAs(ZAGROS, `user2@${ZAGROS}`);
    conversationId = (await colleague.conversations()).find((c) => c.type === 'direct' && c.peer?.fullName === 'نرگس جعفری').id;
    service = await announceProfiles(app, rig.main);
  });

  after(async () => {
    service?.close();
    await rig?.stop();
    if (dataDir) rmSync(dataDir, { recursive: true, force: true });
  });

  const toastTexts = async () => {
    const pages = (await app.targets()).filter((t) => t.type === 'page' && new URL(t.url).pathname === '/notification.html');
    const texts = [];
    for (const target of pages) {
      const page = await PageSession.open(target);
      try {
        texts.push(...(await page.evaluate('[...document.querySelectorAll("article.toast")].map((a) => a.innerText)')));
      } finally {
        page.close();
      }
    }
    return texts;
  };
  const toastsWith = async (text) => (await toastTexts()).filter((shown) => shown.includes(text)).length;

  it('streams both organizations and shows a message as it arrives', async () => {
    await waitForTrayStates(service, ORGANIZATIONS, 'connected');
    await colleague.postMessage(conversationId, BEFORE);
    await waitFor(async () => (await toastsWith(BEFORE)) === 1, { what: 'the toast of the first message' });
  });

  it('shows every connection retrying while the server is down', async () => {
    const downAt = Date.now();
    await devserver.kill();
    await waitForTrayStates(service, ORGANIZATIONS, 'retrying');
    writtenMeanwhile = await appendChatNotice(devserver.databasePath, {
      organizationId: ZAGROS,
      organizationTitle: 'زاگرس',
      recipientId: recipient.userId,
      sender: { id: colleague.userId, fullName: 'امیر صادقی', email: `user2@${ZAGROS}` },
      conversationId,
      content: `<p>${MEANWHILE}</p>`,
    });
    // The outage itself lasts its full length; nothing is waited for here.
    await sleep(Math.max(0, DOWN_MS - (Date.now() - downAt)));
    for (const id of ORGANIZATIONS) assert.equal((await connectionStates(service, id)).at(-1), 'retrying');
  });

  it('connects every organization again after the restart', async () => {
    await devserver.restart();
    // The next attempt comes after a back-off of at most 30 s.
    await waitForTrayStates(service, ORGANIZATIONS, 'connected', { timeoutMs: 45000 });
    for (const id of ORGANIZATIONS) {
      assert.deepEqual((await connectionStates(service, id)).slice(-3), ['connected', 'retrying', 'connected'], id);
    }
  });

  it('takes in what was written meanwhile from the cursor once, without showing a replay', async () => {
    const { eventId } = writtenMeanwhile.event;
    const stored = await waitFor(
      async () => {
        const events = await storedEvents(service);
        return events.some((e) => e.eventId === eventId) && events;
      },
      { what: 'the event written while the server was down in the event store' },
    );
    assert.deepEqual(
      stored.filter((e) => e.eventId === eventId),
      [{ organizationId: ZAGROS, eventId, displayState: 'displayed' }],
    );
    assert.equal(new Set(stored.map((e) => `${e.organizationId} ${e.eventId}`)).size, stored.length);
    assert.equal(await toastsWith(MEANWHILE), 0);
  });

  it('shows a message posted after the return once', async () => {
    await colleague.postMessage(conversationId, AFTER);
    await waitFor(async () => (await toastsWith(AFTER)) === 1, { what: 'the toast of the message after the return' });
    const texts = await toastTexts();
    assert.equal(texts.filter((shown) => shown.includes(AFTER)).length, 1);
    assert.equal(texts.filter((shown) => shown.includes(MEANWHILE) || shown.includes(BEFORE)).length, 0);
  });
});
