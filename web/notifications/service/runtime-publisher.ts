import { z } from 'zod';
import { invokeHost } from '../../core/host/host-bridge';
import type { NotificationProfile } from '../../core/profiles/notification-profile';
import type { ConnectionSnapshot, ServiceToMainMessage } from '../ipc/ipc-messages';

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
  retrying: boolean;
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

export function buildTrayState(
  profiles: NotificationProfile[],
  connections: Map<string, PublishedConnection>,
  activeOrganizationId: string | null,
): TrayState {
  const organizations = profiles.map((profile) => {
    const connection = connections.get(profile.organizationId);
    const snapshot = connection?.snapshot;
    const connectionState: TrayConnectionState = !snapshot
      ? 'disconnected'
      : snapshot.connection === 'login-required' || snapshot.loginRequired
        ? 'login-required'
        : connection.retrying
          ? 'retrying'
          : snapshot.connection;
    return trayEntrySchema.parse({
      organizationId: profile.organizationId,
      organizationName: profile.title,
      logoUrl: profile.logoUrl,
      unreadCount: snapshot?.unread.messages ?? 0,
      connectionState,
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

/** Sends the runtime state to the main window and the tray state to the host, side by side. */
export async function publishRuntime(
  profiles: NotificationProfile[],
  connections: Map<string, PublishedConnection>,
  activeOrganizationId: string | null,
  sendToMain: (message: ServiceToMainMessage) => Promise<void>,
): Promise<void> {
  const snapshots = [...connections.values()].map((connection) => connection.snapshot);
  await Promise.allSettled([
    sendToMain(buildRuntimeState(profiles, snapshots)),
    (async () => {
      const trayState = buildTrayState(profiles, connections, activeOrganizationId);
      await invokeHost('set_notification_tray_state', { trayState }, z.unknown());
    })(),
  ]);
}
