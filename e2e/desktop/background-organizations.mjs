// Puts the app in the state of a user signed in to several organizations without going through
// the sign-in screens: each session goes where the app keeps it (local storage, shared by its
// windows) and each organization into the host's profile store; then the service window is told,
// as the main window tells it, and connects to them.
import assert from 'node:assert/strict';
import { waitFor } from './desktop-app.mjs';
import { signInAs } from './devserver-api.mjs';
import { devserverOrigin } from './devserver-process.mjs';

/** The profile the app keeps for an organization of the devserver (all of it on its TLS port). */
export function profileOf(organizationId, title, { backgroundEnabled = true } = {}) {
  const origin = devserverOrigin(organizationId);
  return {
    organizationId,
    title,
    apiOrigin: origin,
    chatApiOrigin: origin,
    notificationSocketOrigin: devserverOrigin(organizationId, 'wss'),
    logoUrl: null,
    backgroundEnabled,
    connectionLabel: organizationId,
  };
}

/** Signs in to each {id, title, email} and records it in the app; answers the signed-in users by ID. */
export async function addSignedInOrganizations(main, organizations) {
  const users = new Map();
  for (const { id, title, email } of organizations) {
    const user = await signInAs(id, email);
    users.set(id, user);
    await main.evaluate(`localStorage.setItem(${JSON.stringify(`braxo-desk.session:${id}`)}, ${JSON.stringify(JSON.stringify(user.session))})`);
    assert.deepEqual(await main.invoke('upsert_notification_profile', { profile: profileOf(id, title) }), { ok: null });
  }
  return users;
}

/**
 * Tells the service window the profiles changed, as the main window does after a sign-in, and
 * answers a session on the service window.
 */
export async function announceProfiles(app, main) {
  const payload = { version: 1, type: 'profiles-changed' };
  const answer = await main.invoke('shell:event.emit_to', { target: 'notification-service', event: 'braxo:notification-main:service', payload });
  assert.deepEqual(answer, { ok: null });
  return app.page('notification-service.html');
}

/** The connection states an organization went through, as the service window told the tray. */
export function connectionStates(service, organizationId) {
  return service.evaluate(`window.braxoNotificationService.connectionStates(${JSON.stringify(organizationId)})`);
}

/** The tray state the service window sent last. */
export function lastTrayState(service) {
  return service.evaluate('window.braxoNotificationService.lastTrayState');
}

/** Waits until every one of `organizationIds` is in `state` in the tray. */
export function waitForTrayStates(service, organizationIds, state, { timeoutMs = 30000 } = {}) {
  return waitFor(
    async () => {
      const tray = await lastTrayState(service);
      const states = new Map((tray?.organizations ?? []).map((entry) => [entry.organizationId, entry.connectionState]));
      return organizationIds.every((id) => states.get(id) === state) && tray;
    },
    { what: `${organizationIds.length} organizations ${state}`, timeoutMs, intervalMs: 250 },
  );
}
