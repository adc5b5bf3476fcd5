import { z } from 'zod';
import { callEndpoint, type RequestOptions } from '../../core/api/endpoint';

export const channelSchema = z.object({ id: z.string(), label: z.string(), available: z.boolean() });
export const eventKindSchema = z.object({ id: z.string(), label: z.string() });
export const policySchema = z.object({
  eventKind: z.string(),
  channelId: z.string(),
  available: z.boolean(),
  mandatory: z.boolean(),
  personOverrideAllowed: z.boolean(),
  defaultEnabled: z.boolean(),
});
export const adaptersSchema = z.object({
  channels: z.array(channelSchema),
  eventKinds: z.array(eventKindSchema),
  policies: z.array(policySchema),
});
export type Adapters = z.infer<typeof adaptersSchema>;
export type Policy = z.infer<typeof policySchema>;

export const overrideSchema = z.object({ eventKind: z.string(), channelId: z.string(), enabled: z.boolean() });
export const preferencesSchema = z.object({ overrides: z.array(overrideSchema) });
export type Override = z.infer<typeof overrideSchema>;
export type Preferences = z.infer<typeof preferencesSchema>;

export const MESSENGERS = ['bale', 'telegram'] as const;
export type Messenger = (typeof MESSENGERS)[number];

export const messengerLinkSchema = z.object({
  messenger: z.string(),
  configured: z.boolean(),
  linked: z.boolean(),
  isEnabled: z.boolean(),
  chatId: z.string().nullable(),
});
export const messengerLinksSchema = z.object({ items: z.array(messengerLinkSchema) });
export type MessengerLink = z.infer<typeof messengerLinkSchema>;

/** Only an https address may be opened from a link code: the bot's page. */
export const linkTokenSchema = z.object({
  deepLink: z.string().refine((value) => {
    try {
      return new URL(value).protocol === 'https:';
    } catch {
      return false;
    }
  }, 'deepLink must be an https URL'),
});

export const ADAPTERS_PATH = '/v1/notifications/me/adapters';
export const PREFERENCES_PATH = '/v1/notifications/me/preferences';
export const MESSENGERS_PATH = '/v1/notifications/me/messengers';

export const getAdapters = (signal?: AbortSignal) => callEndpoint('notification', { url: ADAPTERS_PATH }, adaptersSchema, {}, signal);
export const getPreferences = (signal?: AbortSignal) => callEndpoint('notification', { url: PREFERENCES_PATH }, preferencesSchema, {}, signal);

/** `replaceNotificationPreferences` */
export const replaceNotificationPreferences = (preferences: Preferences, options?: RequestOptions) =>
  callEndpoint('notification', { method: 'PUT', url: PREFERENCES_PATH, data: preferences }, preferencesSchema, options);

export const getMessengerLinks = (signal?: AbortSignal) => callEndpoint('notification', { url: MESSENGERS_PATH }, messengerLinksSchema, {}, signal);

/** `createNotificationMessengerLinkToken` */
export const createNotificationMessengerLinkToken = (messenger: Messenger) =>
  callEndpoint('notification', { method: 'POST', url: `${MESSENGERS_PATH}/${messenger}/link-tokens` }, linkTokenSchema);

/** `updateNotificationMessengerLink` */
export const updateNotificationMessengerLink = (messenger: Messenger, isEnabled: boolean) =>
  callEndpoint<unknown>('notification', { method: 'PATCH', url: `${MESSENGERS_PATH}/${messenger}`, data: { isEnabled } });

/** `deleteNotificationMessengerLink` */
export const deleteNotificationMessengerLink = (messenger: Messenger) =>
  callEndpoint<unknown>('notification', { method: 'DELETE', url: `${MESSENGERS_PATH}/${messenger}` });
