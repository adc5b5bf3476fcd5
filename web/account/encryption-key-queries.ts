import { queryOptions, type QueryClient } from '@tanstack/react-query';
import { getSharedQueryClient } from '../core/api/query-client';
import { registerExpiryCleanup, registerSignOutCleanup } from '../core/session/sign-out-cleanup';
import { ENCRYPTION_KEY_PATH, getEncryptionKey } from './api';

/** The key record's cache entry; it is never persisted (only chat queries are) and lives only while shown. */
export const encryptionKeyQueryKey = [ENCRYPTION_KEY_PATH] as const;

export const encryptionKeyQuery = () =>
  queryOptions({
    queryKey: encryptionKeyQueryKey,
    queryFn: ({ signal }) => getEncryptionKey(undefined, signal),
    gcTime: 0,
  });

/** Forgets the key record: on signing out and when the session expires. */
export function dropEncryptionKey(client: QueryClient | null = getSharedQueryClient()): void {
  client?.removeQueries({ queryKey: encryptionKeyQueryKey });
}

registerSignOutCleanup(() => dropEncryptionKey());
registerExpiryCleanup(() => dropEncryptionKey());
