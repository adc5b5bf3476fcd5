import { z } from 'zod';
import { invokeHost } from '../../core/host/host-bridge';
import type { NotificationProfile } from '../../core/profiles/notification-profile';
import type { ConnectionSnapshot, ServiceToMainMessage } from '../ipc/ipc-messages';
import type { StreamLink } from '../stream/organization-connection';

export type TrayConnectionState = 'disconnected' | 'connecting' | 'retrying' | 'connected' | 'login-required';

export interface TrayState {
  version: 1;
  totalUnread: number;
  activeOrganizationId: string | null;
  organizations: {
    organizationId: string;
    organizationName: string;
    logoUrl: string | null;
    unreadCount: number;
    connectionState: TrayConnectionState;
    action: { type: 'switch-organization'; organizationId: string };
  }[];
}

export interface PublishedConnection {
  snapshot: ConnectionSnapshot;
  link: StreamLink;
}

const trayEntrySchema = z.strictObject({
  organizationId: z.string(),
  organizationName: z.string().refine((name) => {
    const trimmed = name.trim();
    return trimmed.length >= 1 && trimmed.length <= 160;
  }),
  logoUrl: z.string().startsWith('https://').nullable(),
  unreadCount: z.number().int().min(0).max(10000),
  connectionState: z.enum(['disconnected', 'connecting', 'retrying', 'connected', 'login-required']),
  action: z.strictObject({ type: z.literal('switch-organization'), organizationId: z.string() }),
});

/**
 * An organization's state in the tray: its connection's state, except that a started stream
 * shows "connecting" until its first `hello` and "retrying" while it waits to reconnect.
 */
export function trayConnectionState(connection: PublishedConnection | undefined): TrayConnectionState {
  if (!connection) return 'disconnected';
  const { snapshot, link } = connection;
  if (snapshot.connection === 'login-required' || snapshot.loginRequired) return 'login-required';
  if (snapshot.connection !== 'connected' || link === 'up') return snapshot.connection;
  return link === 'lost' ? 'retrying' : 'connecting';
}

export function buildTrayState(
  profiles: NotificationProfile[],
  connections: Map<string, PublishedConnection>,
  activeOrganizationId: string | null,
): TrayState {
  const organizations = profiles.map((profile) => {
    const connection = connections.get(profile.organizationId);
    const snapshot = connection?.snapshot;
    return trayEntrySchema.parse({
      organizationId: profile.organizationId,
      organizationName: profile.title,
      logoUrl: profile.logoUrl,
      unreadCount: snapshot?.unread.messages ?? 0,
      connectionState: trayConnectionState(connection),
      action: { type: 'switch-organization', organizationId: profile.organizationId },
    });
  });
  const ids = new Set(organizations.map((entry) => entry.organizationId));
  return {
    version: 1,
    totalUnread: Math.min(100000, organizations.reduce((sum, entry) => sum + entry.unreadCount, 0)),
    activeOrganizationId: activeOrganizationId && ids.has(activeOrganizationId) ? activeOrganizationId : null,
    organizations,
  };
}

export function buildRuntimeState(profiles: NotificationProfile[], snapshots: ConnectionSnapshot[]): ServiceToMainMessage {
  return {
    version: 1,
    type: 'runtime-state',
    profiles: profiles.map((profile) => ({
      organizationId: profile.organizationId,
      title: profile.title,
      logoUrl: profile.logoUrl,
      backgroundEnabled: profile.backgroundEnabled,
      connectionLabel: profile.connectionLabel,
    })),
    connections: snapshots,
  };
}

/**
 * Sends the runtime state to the main window and the tray state to the host, side by side;
 * `onTraySent` hears of each tray state the host accepted.
 */
export async function publishRuntime(
  profiles: NotificationProfile[],
  connections: Map<string, PublishedConnection>,
  activeOrganizationId: string | null,
  sendToMain: (message: ServiceToMainMessage) => Promise<void>,
  onTraySent: (trayState: TrayState) => void = () => {},
): Promise<void> {
  const snapshots = [...connections.values()].map((connection) => connection.snapshot);
  await Promise.allSettled([
    sendToMain(buildRuntimeState(profiles, snapshots)),
    (async () => {
      const trayState = buildTrayState(profiles, connections, activeOrganizationId);
      await invokeHost('set_notification_tray_state', { trayState }, z.unknown());
      onTraySent(trayState);
    })(),
  ]);
}
