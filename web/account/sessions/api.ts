import { queryOptions } from '@tanstack/react-query';
import { z } from 'zod';
import { callEndpoint } from '../../core/api/endpoint';

export const sessionSchema = z.object({
  id: z.string(),
  deviceName: z.string().nullable(),
  deviceType: z.string().nullable(),
  browser: z.string().nullable(),
  os: z.string().nullable(),
  ipAddress: z.string().nullable(),
  isCurrent: z.boolean(),
  lastActiveAt: z.string().nullable(),
  createdAt: z.string().nullable(),
});
export type AccountSession = z.infer<typeof sessionSchema>;

export const SESSIONS_PATH = '/v1/me/sessions';
export const sessionsKey = [SESSIONS_PATH] as const;

export const sessionsQuery = () =>
  queryOptions({
    queryKey: sessionsKey,
    queryFn: ({ signal }) => callEndpoint('main', { url: SESSIONS_PATH }, z.object({ items: z.array(sessionSchema) }), {}, signal),
  });

export const endSession = (id: string) => callEndpoint<unknown>('main', { method: 'DELETE', url: `${SESSIONS_PATH}/${encodeURIComponent(id)}` });
export const endOtherSessions = () => callEndpoint<unknown>('main', { method: 'DELETE', url: SESSIONS_PATH, params: { except: 'current' } });
