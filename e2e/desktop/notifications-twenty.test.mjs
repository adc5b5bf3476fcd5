// Twenty organizations watched at once from one service window; the profile store refuses a
// twenty-first in the background and takes it in only with background notifications off.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import {
  addSignedInOrganizations,
  lastTrayState,
  profileOf,
  announceProfiles,
  waitForTrayStates,
} from './background-organizations.mjs';
import { startNotificationRig } from './notification-rig.mjs';

const organization = (n) => ({ id: `org${n}.localhost`, title: `سازمان ${n}`, email: `admin@org${n}.localhost` });
const TWENTY = Array.from({ length: 20 }, (_, index) => organization(index + 1));
const TWENTY_FIRST = organization(21);

describe('twenty organizations in the background', () => {
  let rig;
  let service;

  before(async () => {
    rig = await startNotificationRig({ devserverOptions: { args: ['--seed-orgs', '21'] } });
    await addSignedInOrganizations(rig.main, TWENTY);
  });

  after(async () => {
    service?.close();
    await rig?.stop();
  });

  it('refuses a twenty-first organization in the background and leaves the list as it was', async () => {
    const profile = profileOf(TWENTY_FIRST.id, TWENTY_FIRST.title);
    assert.deepEqual(await rig.main.invoke('upsert_notification_profile', { profile }), {
      error: 'at most 20 Organizations may be background-enabled',
    });
    const listed = (await rig.main.invoke('list_notification_profiles')).ok;
    assert.deepEqual(
      listed.map((entry) => entry.organizationId),
      TWENTY.map((entry) => entry.id),
    );
  });

  it('takes the twenty-first in with background notifications off', async () => {
    const profile = profileOf(TWENTY_FIRST.id, TWENTY_FIRST.title, { backgroundEnabled: false });
    assert.deepEqual(await rig.main.invoke('upsert_notification_profile', { profile }), { ok: null });
  });

  it('connects all twenty from one service window, and not the twenty-first', async () => {
    service = await announceProfiles(rig.app, rig.main);
    const tray = await waitForTrayStates(
      service,
      TWENTY.map((entry) => entry.id),
      'connected',
      { timeoutMs: 60000 },
    );
    assert.equal(tray.organizations.length, 21);
    assert.deepEqual(
      tray.organizations.filter((entry) => entry.connectionState !== 'connected').map((entry) => [entry.organizationId, entry.connectionState]),
      [[TWENTY_FIRST.id, 'disconnected']],
    );
    assert.equal((await lastTrayState(service)).organizations.filter((entry) => entry.connectionState === 'connected').length, 20);
  });
});
