import { queryOptions } from '@tanstack/react-query';
import { z } from 'zod';
import { callEndpoint } from '../../core/api/endpoint';

export const apiKeySchema = z.object({
  id: z.string(),
  name: z.string(),
  description: z.string().nullable(),
  keyPrefix: z.string(),
  maskedKey: z.string(),
  permissions: z.array(z.string()),
  status: z.string(),
  createdAt: z.string().nullable(),
  lastUsedAt: z.string().nullable(),
  expiresAt: z.string().nullable(),
});
export type ApiKey = z.infer<typeof apiKeySchema>;

export const API_KEYS_PATH = '/v1/api-keys';
export const apiKeysKey = [API_KEYS_PATH] as const;

export const apiKeysQuery = () =>
  queryOptions({
    queryKey: apiKeysKey,
    queryFn: ({ signal }) => callEndpoint('main', { url: API_KEYS_PATH }, z.object({ items: z.array(apiKeySchema) }), {}, signal),
    meta: { errorToast: true, errorToastMessage: 'خطا در بارگذاری کلیدهای API' },
  });

export interface NewApiKey {
  name: string;
  description: string | null;
  permissions: string[];
}

/** The answer holds the whole key this once; it goes to the result dialog and nowhere else. */
export const createApiKey = (body: NewApiKey) =>
  callEndpoint('main', { method: 'POST', url: API_KEYS_PATH, data: body }, apiKeySchema.extend({ plainKey: z.string() }));

export const revokeApiKey = (id: string) => callEndpoint<unknown>('main', { method: 'DELETE', url: `${API_KEYS_PATH}/${encodeURIComponent(id)}` });
