import { z } from 'zod';
import { callEndpoint, type RequestOptions } from '../api/endpoint';
import { cursorPageInfoSchema, timestampSchema } from '../api/value-formats';
import { notificationTargetSchema } from '../shell/notification-targets';

const serverAlertSchema = z.object({
  id: z.string().min(1),
  kind: z.string(),
  target: notificationTargetSchema,
  presentation: z.object({
    title: z.string(),
    senderName: z.string().nullish(),
    excerpt: z.string().nullish(),
  }),
  readAt: timestampSchema.nullable(),
  createdAt: timestampSchema,
});

/** An alert as the center keeps it: the server's presentation texts lifted to the top. */
export const alertSchema = serverAlertSchema.transform(({ presentation, ...alert }) => ({
  ...alert,
  title: presentation.title,
  senderName: presentation.senderName ?? null,
  excerpt: presentation.excerpt ?? null,
}));

export type Alert = z.output<typeof alertSchema>;

export const alertPageSchema = z.object({ items: z.array(alertSchema), pageInfo: cursorPageInfoSchema });
export type AlertPage = z.output<typeof alertPageSchema>;

export const alertSummarySchema = z.object({ unreadAlerts: z.number().int().nonnegative() });
export type AlertSummary = z.output<typeof alertSummarySchema>;

export const ALERT_LIST_LIMIT = 50;

export const listAlerts = (signal?: AbortSignal) =>
  callEndpoint('notification', { url: '/v1/notifications/me/alerts', params: { limit: ALERT_LIST_LIMIT } }, alertPageSchema, {}, signal);

export const getAlertSummary = (signal?: AbortSignal) =>
  callEndpoint('notification', { url: '/v1/notifications/me/summary' }, alertSummarySchema, {}, signal);

export const markAlertRead = (alertId: string, options?: RequestOptions) =>
  callEndpoint(
    'notification',
    { method: 'PATCH', url: `/v1/notifications/me/alerts/${encodeURIComponent(alertId)}`, data: { read: true } },
    alertSchema,
    options,
  );

export const markAllAlertsRead = (options?: RequestOptions) =>
  callEndpoint('notification', { method: 'PATCH', url: '/v1/notifications/me/alerts', data: { read: true } }, z.unknown(), options);
