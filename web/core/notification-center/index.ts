/** The in-app notification center: the bell, its alert list and read marking. */
export { NotificationBell } from './notification-bell';
export { notificationAccount, notificationKeys, type NotificationAccount } from './account-scope';
export { alertListQuery, alertSummaryQuery } from './queries';
export type { Alert } from './api';
