import { z } from 'zod';
import { readItem, writeItem } from '../../core/config/local-store';
import { invokeHost } from '../../core/host/host-bridge';
import type { NotificationProfile } from '../../core/profiles/notification-profile';
import type { SessionRecord } from '../../core/session/session-record';
import { readServiceSession, writeServiceSession } from './service-sessions';

export const VAULT_RECOVERY_KEY = 'braxo-desk:vault-recovery-complete';

const envelopeSchema = z.strictObject({
  version: z.literal(1),
  accessToken: z.string().min(1),
  refreshToken: z.string().min(1),
  expiresAt: z.number().finite().positive(),
  person: z.strictObject({ id: z.string().min(1), displayName: z.string().nullish() }),
});

export interface VaultHost {
  readEnvelope(organizationId: string): Promise<unknown>;
  deleteEnvelope(organizationId: string): Promise<void>;
}

export const hostVault: VaultHost = {
  readEnvelope: (organizationId) => invokeHost('read_notification_session', { organizationId }, z.unknown()),
  deleteEnvelope: async (organizationId) => {
    await invokeHost('delete_notification_session_for_logout', { organizationId }, z.unknown());
  },
};

function sessionOf(envelope: unknown): SessionRecord | null {
  const parsed = envelopeSchema.safeParse(envelope);
  if (!parsed.success) return null;
  const { accessToken, refreshToken, expiresAt, person } = parsed.data;
  return {
    access_token: accessToken,
    refresh_token: refreshToken,
    expires_at: expiresAt,
    user: { id: person.id, ...(person.displayName ? { full_name: person.displayName } : {}) },
  };
}

/**
 * Moves sessions out of the keychain into the shared session store once per installation. A
 * local session always wins; an organization whose copy could not be moved or deleted keeps it
 * and the move runs again at the next start.
 */
export async function recoverVaultSessions(
  profiles: NotificationProfile[],
  activeOrganizationId: string | null,
  vault: VaultHost = hostVault,
): Promise<void> {
  let flag: string | null;
  try {
    if (typeof localStorage === 'undefined') return;
    flag = readItem(VAULT_RECOVERY_KEY);
  } catch {
    return;
  }
  if (flag === '1') return;
  let stranded = 0;
  for (const { organizationId } of profiles) {
    let session: SessionRecord | null;
    try {
      session = sessionOf(await vault.readEnvelope(organizationId));
    } catch {
      continue;
    }
    if (!session) continue;
    if (!readServiceSession(organizationId, activeOrganizationId)) {
      try {
        writeServiceSession(organizationId, session);
      } catch {
        // counted below when it is still missing
      }
      if (!readServiceSession(organizationId, activeOrganizationId)) {
        stranded += 1;
        continue;
      }
    }
    try {
      await vault.deleteEnvelope(organizationId);
    } catch {
      stranded += 1;
    }
  }
  if (stranded === 0) writeItem(VAULT_RECOVERY_KEY, '1');
}
