import type { QueryClient } from '@tanstack/react-query';
import { toTimestamp } from '../api/value-formats';
import { markAlertRead, markAllAlertsRead, type AlertPage, type AlertSummary } from './api';
import { accountGeneration, notificationKeys, type NotificationAccount } from './account-scope';

export interface ReadMarkingDeps {
  client: QueryClient;
  account: NotificationAccount;
  now?: () => string;
}

async function snapshot({ client, account }: ReadMarkingDeps) {
  await Promise.all([
    client.cancelQueries({ queryKey: notificationKeys.alerts(account) }),
    client.cancelQueries({ queryKey: notificationKeys.summary(account) }),
  ]);
  return {
    list: client.getQueryData<AlertPage>(notificationKeys.alerts(account)),
    summary: client.getQueryData<AlertSummary>(notificationKeys.summary(account)),
  };
}

function restore({ client, account }: ReadMarkingDeps, saved: Awaited<ReturnType<typeof snapshot>>): void {
  client.setQueryData(notificationKeys.alerts(account), saved.list);
  client.setQueryData(notificationKeys.summary(account), saved.summary);
}

/**
 * Shows the alert read at once, then tells the server; a failure puts the list and the count
 * back as they were. Nothing is written once the account's data was dropped meanwhile.
 */
export async function markOneRead(deps: ReadMarkingDeps, alertId: string): Promise<void> {
  const { client, account } = deps;
  const now = deps.now ?? (() => toTimestamp(new Date()));
  const generation = accountGeneration(client, account);
  const current = () => accountGeneration(client, account) === generation;
  const saved = await snapshot(deps);
  if (!current()) return;

  const wasUnread = saved.list?.items.some((alert) => alert.id === alertId && alert.readAt === null) ?? false;
  const readAt = now();
  client.setQueryData<AlertPage>(notificationKeys.alerts(account), (page) =>
    page && { ...page, items: page.items.map((alert) => (alert.id === alertId ? { ...alert, readAt } : alert)) },
  );
  if (wasUnread) {
    client.setQueryData<AlertSummary>(
      notificationKeys.summary(account),
      (summary) => summary && { unreadAlerts: Math.max(0, summary.unreadAlerts - 1) },
    );
  }

  try {
    const answer = await markAlertRead(alertId);
    if (!current()) return;
    client.setQueryData<AlertPage>(notificationKeys.alerts(account), (page) =>
      page && { ...page, items: page.items.map((alert) => (alert.id === alertId ? { ...alert, readAt: answer.readAt } : alert)) },
    );
  } catch {
    if (current()) restore(deps, saved);
  }
}

/** Shows every alert read and the count as 0 at once; a failure puts both back. */
export async function markEveryRead(deps: ReadMarkingDeps): Promise<void> {
  const { client, account } = deps;
  const now = deps.now ?? (() => toTimestamp(new Date()));
  const generation = accountGeneration(client, account);
  const current = () => accountGeneration(client, account) === generation;
  const saved = await snapshot(deps);
  if (!current()) return;

  const readAt = now();
  client.setQueryData<AlertPage>(notificationKeys.alerts(account), (page) =>
    page && { ...page, items: page.items.map((alert) => (alert.readAt === null ? { ...alert, readAt } : alert)) },
  );
  client.setQueryData<AlertSummary>(notificationKeys.summary(account), { unreadAlerts: 0 });

  try {
    await markAllAlertsRead();
  } catch {
    if (current()) restore(deps, saved);
  }
}
