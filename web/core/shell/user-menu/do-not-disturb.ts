import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { z } from 'zod';
import { callEndpoint } from '../../api/endpoint';

const settingsSchema = z.looseObject({ dndEnabled: z.boolean() });
const settingsKey = ['notifications', 'settings'] as const;

/** The server-side "do not disturb" setting of the signed-in person (notification API). */
export function useDoNotDisturb() {
  const client = useQueryClient();
  const settings = useQuery({
    queryKey: settingsKey,
    queryFn: ({ signal }) =>
      callEndpoint('notification', { url: '/v1/notifications/me/settings' }, settingsSchema, {}, signal),
  });
  const toggle = useMutation({
    mutationFn: (dndEnabled: boolean) =>
      callEndpoint(
        'notification',
        { method: 'PUT', url: '/v1/notifications/me/settings', data: { ...settings.data, dndEnabled } },
        settingsSchema,
      ),
    onSuccess: (next) => client.setQueryData(settingsKey, next),
  });
  return {
    available: settings.isSuccess,
    enabled: settings.data?.dndEnabled ?? false,
    setEnabled: (value: boolean) => toggle.mutate(value),
  };
}
