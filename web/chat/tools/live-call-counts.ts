import { useMemo, useSyncExternalStore } from 'react';
import { useOptionalCalls } from '../../calls';

const NO_ROOMS: ReadonlyMap<string, { conversationId: string | null; participantIds: readonly string[] }> = new Map();
const noSubscription = () => () => {};

/** How many people are in each conversation's live call, as the call layer knows it. */
export function useLiveCallCounts(): ReadonlyMap<string, number> {
  const rooms = useOptionalCalls()?.store.liveRooms;
  const entries = useSyncExternalStore(rooms?.subscribe ?? noSubscription, () => rooms?.get() ?? NO_ROOMS);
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
