import { useQueryClient } from '@tanstack/react-query';
import { useEffect, useRef } from 'react';
import { updateMessageState, type MailCounts } from './api';
import { hasFullRecord, mailKeys, mergeMessage, type CachedMessage } from './queries';

/**
 * Marks the selected message read once: only after its full record has arrived and is not being
 * fetched again, and only once for this selection. A failure is only logged.
 */
export function useReadMarking(id: string, message: CachedMessage | undefined, fetching: boolean): void {
  const client = useQueryClient();
  const markedFor = useRef<string | null>(null);
  const ready = message !== undefined && hasFullRecord(message) && !fetching && !message.read && message.status !== 'draft';
  useEffect(() => {
    if (!ready || markedFor.current === id) return;
    markedFor.current = id;
    updateMessageState(id, { read: true })
      .then((state) => {
        mergeMessage(client, id, state);
        client.setQueryData<MailCounts>(mailKeys.counts(), (counts) => (counts ? { ...counts, unread: Math.max(0, counts.unread - 1) } : counts));
      })
      .catch((error: unknown) => console.warn('Mark mail read error:', error));
  }, [client, id, ready]);
}
