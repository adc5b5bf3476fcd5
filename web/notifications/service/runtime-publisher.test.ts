import { describe, expect, it } from 'vitest';
import type { NotificationProfile } from '../../core/profiles/notification-profile';
import type { ConnectionSnapshot } from '../ipc/ipc-messages';
import type { StreamLink } from '../stream/organization-connection';
import { buildTrayState, trayConnectionState, type PublishedConnection } from './runtime-publisher';

const snapshot = (connection: ConnectionSnapshot['connection'], loginRequired = false, messages = 0): ConnectionSnapshot => ({
  organizationId: 'zagros.localhost',
  connection,
  unread: { messages, conversations: messages > 0 ? 1 : 0 },
  loginRequired,
});
const published = (s: ConnectionSnapshot, link: StreamLink): PublishedConnection => ({ snapshot: s, link });

const profile = (organizationId: string, title: string): NotificationProfile => ({
  organizationId,
  title,
  apiOrigin: `https://${organizationId}:8788`,
  chatApiOrigin: `https://${organizationId}:8788`,
  notificationSocketOrigin: `wss://${organizationId}:8788`,
  logoUrl: null,
  backgroundEnabled: true,
  connectionLabel: organizationId,
});

describe('tray state', () => {
  it.each<[string, PublishedConnection | undefined, string]>([
    ['no connection', undefined, 'disconnected'],
    ['a stopped connection', published(snapshot('disconnected'), 'opening'), 'disconnected'],
    ['a connection starting', published(snapshot('connecting'), 'opening'), 'connecting'],
    ['a started stream before its first hello', published(snapshot('connected'), 'opening'), 'connecting'],
    ['a stream that is up', published(snapshot('connected'), 'up'), 'connected'],
    ['a stream waiting to reconnect', published(snapshot('connected'), 'lost'), 'retrying'],
    ['a connection that needs a sign-in', published(snapshot('login-required', true), 'lost'), 'login-required'],
    ['a lost session while streaming', published(snapshot('connected', true), 'up'), 'login-required'],
  ])('shows %s as %s', (_name, connection, state) => {
    expect(trayConnectionState(connection)).toBe(state);
  });

  it('lists every profile in order with its last counts, the active one only when listed', () => {
    const profiles = [profile('alborz.localhost', 'آلبرز'), profile('zagros.localhost', 'زاگرس')];
    const connections = new Map([['zagros.localhost', published(snapshot('connected', false, 7), 'up')]]);
    const tray = buildTrayState(profiles, connections, 'zagros.localhost');
    expect(tray.organizations.map((entry) => [entry.organizationName, entry.unreadCount, entry.connectionState])).toEqual([
      ['آلبرز', 0, 'disconnected'],
      ['زاگرس', 7, 'connected'],
    ]);
    expect(tray.totalUnread).toBe(7);
    expect(tray.activeOrganizationId).toBe('zagros.localhost');
    expect(buildTrayState(profiles, connections, 'other.localhost').activeOrganizationId).toBeNull();
  });

  it('refuses an organization with more than 10000 unread messages as a whole', () => {
    const connections = new Map([['zagros.localhost', published(snapshot('connected', false, 10001), 'up')]]);
    expect(() => buildTrayState([profile('zagros.localhost', 'زاگرس')], connections, null)).toThrow();
  });
});
