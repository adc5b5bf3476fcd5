import type { QueryClient } from '@tanstack/react-query';

/** Whose notification data this is: one person in one organization. */
export interface NotificationAccount {
  personId: string;
  organizationId: string;
}

/**
 * The account of the signed-in person: the active profile's ID, or the configured API base
 * when the page runs without profiles.
 */
export function notificationAccount(
  personId: string | null | undefined,
  activeProfileId: string | null,
  apiBaseUrl: string,
): NotificationAccount {
  if (!personId) throw new Error('Notification account scope requires an authenticated Person');
  return { personId, organizationId: activeProfileId ?? apiBaseUrl };
}

export const notificationKeys = {
  account: (account: NotificationAccount) => ['notifications', account.personId, account.organizationId] as const,
  alerts: (account: NotificationAccount) => [...notificationKeys.account(account), 'alerts', 'list'] as const,
  summary: (account: NotificationAccount) => [...notificationKeys.account(account), 'alerts', 'summary'] as const,
};

const accountKey = (account: NotificationAccount) => JSON.stringify([account.personId, account.organizationId]);

const generations = new WeakMap<QueryClient, Map<string, number>>();

/**
 * Counts how often an account's notification data was dropped from the cache (sign-out, another
 * person signing in, switching). Work that started under an older count must not write its
 * answer back.
 */
export function accountGeneration(client: QueryClient, account: NotificationAccount): number {
  let counts = generations.get(client);
  if (!counts) {
    const created = new Map<string, number>();
    counts = created;
    generations.set(client, created);
    client.getQueryCache().subscribe((event) => {
      if (event.type !== 'removed') return;
      const [root, personId, organizationId] = event.query.queryKey;
      if (root !== 'notifications' || typeof personId !== 'string' || typeof organizationId !== 'string') return;
      const key = accountKey({ personId, organizationId });
      created.set(key, (created.get(key) ?? 0) + 1);
    });
  }
  return counts.get(accountKey(account)) ?? 0;
}
