import { queryOptions } from '@tanstack/react-query';
import { getAlertSummary, listAlerts } from './api';
import { notificationKeys, type NotificationAccount } from './account-scope';

/** The account's newest alerts (one page of 50). */
export const alertListQuery = (account: NotificationAccount) =>
  queryOptions({ queryKey: notificationKeys.alerts(account), queryFn: ({ signal }) => listAlerts(signal) });

/** The account's unread alert count. */
export const alertSummaryQuery = (account: NotificationAccount) =>
  queryOptions({ queryKey: notificationKeys.summary(account), queryFn: ({ signal }) => getAlertSummary(signal) });
