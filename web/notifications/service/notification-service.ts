import { readItem } from '../../core/config/local-store';
import { listHostProfiles, readHostActiveOrganization } from '../../core/profiles/host-profiles';
import type { NotificationProfile } from '../../core/profiles/notification-profile';
import { isOrganizationId } from '../../core/profiles/organization-id';
import { DesktopSettingsStore } from '../engine/desktop-settings';
import { EngineRegistry } from '../engine/engine-registry';
import { systemClock, timerScheduler } from '../engine/engine-types';
import { SERVICE_EVENT_STORE_NAME } from '../engine/event-store';
import { listenIpc, sendIpc } from '../ipc/channels';
import type { MainToServiceMessage } from '../ipc/ipc-messages';
import { invokeShell } from '../ipc/window-shell';
import { createNotificationSound } from '../presenter/notification-sound';
import { ToastPresenter } from '../presenter/toast-presenter';
import { createToastRenderer } from '../presenter/toast-renderer';
import { createConnectionHttp } from '../stream/connection-http';
import { OrganizationConnection } from '../stream/organization-connection';
import { ActionExchange } from './action-exchange';
import { ConnectionManager, type ProfileWithSession } from './connection-manager';
import { listenDesktopState, readDesktopState } from './desktop-state';
import { DiagnosticsRecorder } from './diagnostics';
import { publishRuntime, type PublishedConnection } from './runtime-publisher';
import { clearServiceSession, readServiceSession, tokenClaims, writeServiceSession } from './service-sessions';
import { recoverVaultSessions } from './vault-recovery';

const THEME_KEY = 'tarnwell-theme';

function currentTheme(): 'dark' | 'light' {
  const stored = readItem(THEME_KEY);
  if (stored === 'dark' || stored === 'light') return stored;
  return window.matchMedia?.('(prefers-color-scheme: dark)').matches ? 'dark' : 'light';
}

function engineIdentity(session: ProfileWithSession['session']) {
  if (!session) return { personId: 'signed-out', sessionId: crypto.randomUUID() };
  const claims = tokenClaims(session.access_token);
  const sub = claims?.sub;
  const sid = claims?.session_id;
  if (typeof sub === 'string' && sub && typeof sid === 'string' && sid) return { personId: sub, sessionId: sid };
  return { personId: session.user?.id ?? 'unknown', sessionId: crypto.randomUUID() };
}

async function loadProfilesWithSessions(): Promise<{ profiles: NotificationProfile[]; entries: ProfileWithSession[] }> {
  const profiles = await listHostProfiles();
  const active = await readHostActiveOrganization().catch(() => null);
  return { profiles, entries: profiles.map((profile) => ({ profile, session: readServiceSession(profile.organizationId, active) })) };
}

async function credentialActive(organizationId: string): Promise<string | null> {
  if (!isOrganizationId(organizationId)) throw new Error('invalid organization id');
  return readHostActiveOrganization().catch(() => null);
}

/**
 * The hidden background window: one stream per background-enabled organization, the engines,
 * the toast window and the tray, for the whole life of the desktop client.
 */
export async function startNotificationService(): Promise<void> {
  // 1. Keychain sessions move into the shared session store once.
  try {
    const [profiles, active] = await Promise.all([listHostProfiles(), readHostActiveOrganization()]);
    if (profiles.length > 0) await recoverVaultSessions(profiles, active);
  } catch {
    // ignored: tried again at the next start
  }

  // 2-3.
  let { profiles, entries } = await loadProfilesWithSessions();
  let activeOrganizationId = await readHostActiveOrganization().catch(() => null);
  const settings = new DesktopSettingsStore();
  const desktop = await readDesktopState();

  // 4.
  const exchange = new ActionExchange((message) => sendIpc('serviceToMain', message));
  const sound = createNotificationSound();
  let registry: EngineRegistry | null = null;
  const presenter = new ToastPresenter({
    renderer: createToastRenderer(),
    fallback: async (title, body) => {
      await invokeShell('notification.notify', { title, body });
    },
    sound,
    soundEnabled: () => settings.read().soundEnabled,
    actions: exchange,
    onClosed: (id) => registry?.releasePresentation(id),
    lockState: desktop.lockState,
    popupPosition: () => settings.read().popupPosition,
    theme: currentTheme,
  });
  const onStorage = (event: StorageEvent) => {
    if (event.key !== THEME_KEY && event.key !== null) return;
    sendIpc('serviceToRenderer', { version: 1, type: 'theme', theme: currentTheme() }).catch(() => undefined);
  };
  window.addEventListener('storage', onStorage);

  // 5.
  registry = new EngineRegistry({
    presenter,
    settings,
    clock: systemClock,
    scheduler: timerScheduler,
    device: { state: () => ({ locked: false, focusedTargets: [], desktopDnd: settings.read().desktopDnd, previewByOrganization: {} }) },
    sound: { play: () => sound.play() },
    presenterPlaysSounds: true,
    actions: exchange,
    storeName: SERVICE_EVENT_STORE_NAME,
  });
  const engines = registry;

  // 6.
  const published = new Map<string, PublishedConnection>();
  const diagnostics = new DiagnosticsRecorder();
  diagnostics.publishOn(window);
  let publishing = Promise.resolve();
  const publish = () => {
    publishing = publishing
      .then(() =>
        publishRuntime(
          profiles,
          published,
          activeOrganizationId,
          (message) => sendIpc('serviceToMain', message),
          (trayState) => diagnostics.recordTray(trayState),
        ),
      )
      .catch(() => undefined);
    return publishing;
  };
  const http = createConnectionHttp();
  const manager = new ConnectionManager({
    create: ({ profile, session }) => {
      const organizationId = profile.organizationId;
      const binding = engines.bindingFor(organizationId, engineIdentity(session));
      const connection: OrganizationConnection = new OrganizationConnection({
        profile,
        session,
        http,
        readSession: async (id) => readServiceSession(id, await credentialActive(id)),
        writeSession: async (id, record) => {
          await credentialActive(id);
          writeServiceSession(id, record);
        },
        accept: (input) => binding.accept(input),
        onAlertRead: (ids) => engines.suppressReadAlerts(ids),
        onNotificationsRemoved: (ids) => engines.removeEvents(organizationId, ids),
        reconcileNotifications: () => binding.reconcile(),
        onState: (snapshot) => {
          // A connection the manager has replaced no longer speaks for its organization.
          const current = manager.connection(organizationId);
          if (current && current !== connection) return;
          published.set(organizationId, { snapshot, link: connection.link() });
          void publish();
        },
      });
      return connection;
    },
  });

  const reload = async () => {
    let loaded;
    try {
      loaded = await loadProfilesWithSessions();
    } catch {
      return;
    }
    ({ profiles, entries } = loaded);
    const known = new Set(profiles.map((profile) => profile.organizationId));
    for (const id of published.keys()) if (!known.has(id)) published.delete(id);
    await manager.reconcile(entries).catch(() => undefined);
    for (const id of published.keys()) if (!manager.connection(id)) published.delete(id);
    await publish();
  };

  // 7.
  const started = manager.reconcile(entries);

  // 8.
  const onOnline = () => void manager.wake();
  window.addEventListener('online', onOnline);
  const handleMain = (message: MainToServiceMessage) => {
    switch (message.type) {
      case 'profiles-changed':
        void reload();
        return;
      case 'organization-logout':
        try {
          clearServiceSession(message.organizationId, activeOrganizationId);
        } catch {
          // ignored
        }
        void reload();
        return;
      case 'reconnect-organization':
        void manager.wake(message.organizationId).then(publish);
        return;
      case 'active-organization-changed':
        activeOrganizationId = message.organizationId;
        void publish();
        return;
      case 'action-result':
        exchange.answer(message.requestId, message.result);
        return;
    }
  };
  const unlisteners = [
    listenIpc('mainToService', handleMain),
    listenIpc('rendererToService', (message) => void presenter.handleRendererMessage(message)),
    listenDesktopState((event) => {
      if (event.type === 'lock-state') {
        void presenter.setLockState(event.state);
        if (event.state === 'unlocked') void manager.wake();
      } else if (event.type === 'power-state' && event.state === 'active') void manager.wake();
      else if (event.type === 'explicit-quit') manager.shutdown();
    }),
  ];

  // 9.
  await publish();
  if (desktop.lockState === 'unlocked') void presenter.prepare();
  void started.then(publish, () => undefined);

  // 10.
  window.addEventListener('pagehide', () => {
    for (const unlisten of unlisteners) unlisten();
    window.removeEventListener('online', onOnline);
    window.removeEventListener('storage', onStorage);
    manager.shutdown();
    void engines.dispose();
    exchange.dispose();
    void presenter.dispose();
  });
}
