import { useMemo } from 'react';
import { useLiveRooms } from '../../core/presence/call-presence';

/** How many people are in each conversation's live call, as the call layer knows it. */
export function useLiveCallCounts(): ReadonlyMap<string, number> {
  const entries = useLiveRooms();
  return useMemo(() => {
    const counts = new Map<string, number>();
    for (const entry of entries.values()) {
      if (entry.conversationId && entry.participantIds.length > 0) {
        counts.set(entry.conversationId, (counts.get(entry.conversationId) ?? 0) + entry.participantIds.length);
      }
    }
    return counts;
  }, [entries]);
}
