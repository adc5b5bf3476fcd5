import { queryOptions, useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { z } from 'zod';
import { callEndpoint } from '../../api/endpoint';

const settingsSchema = z.looseObject({ dndEnabled: z.boolean() });
export type NotificationSettings = z.infer<typeof settingsSchema>;
export const notificationSettingsKey = ['notifications', 'settings'] as const;

/** The person's server-side notification settings; shared by the user menu and the notifications page. */
export const notificationSettingsQuery = () =>
  queryOptions({
    queryKey: notificationSettingsKey,
    queryFn: ({ signal }) => callEndpoint('notification', { url: '/v1/notifications/me/settings' }, settingsSchema, {}, signal),
  });

/** `replaceNotificationSettings`: the whole record goes back with the one change made to it. */
export const replaceNotificationSettings = (settings: NotificationSettings) =>
  callEndpoint('notification', { method: 'PUT', url: '/v1/notifications/me/settings', data: settings }, settingsSchema);

/** The server-side "do not disturb" setting of the signed-in person (notification API). */
export function useDoNotDisturb() {
  const client = useQueryClient();
  const settings = useQuery(notificationSettingsQuery());
  const toggle = useMutation({
    mutationKey: notificationSettingsKey,
    // Built from the cache when it runs, not from this render: another writer's answer is kept.
    mutationFn: (dndEnabled: boolean) =>
      replaceNotificationSettings({ ...client.getQueryData(notificationSettingsKey), dndEnabled }),
    onSuccess: (next) => client.setQueryData(notificationSettingsKey, next),
  });
  return {
    available: settings.isSuccess,
    enabled: settings.data?.dndEnabled ?? false,
    setEnabled: (value: boolean) => toggle.mutate(value),
  };
}
