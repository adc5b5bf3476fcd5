import { useQuery, useQueryClient } from '@tanstack/react-query';
import { findConversation } from '../chat/conversation-cache';
import { settingsQuery } from '../chat/queries';
import { incomingRingSound, useCallSound } from './call-sounds';
import { ringAudible } from './ring-countdown';

/**
 * The incoming ring's sound, for as long as the ring prompt shows it: silent under do-not-disturb
 * and for a muted conversation or one not notifying of everything.
 */
export function IncomingRingSound({ conversationId }: { conversationId: string }) {
  const client = useQueryClient();
  const settings = useQuery({ ...settingsQuery(), staleTime: 60_000 }).data;
  const membership = findConversation(client, conversationId)?.membership ?? undefined;
  useCallSound(incomingRingSound, ringAudible(settings, membership, Date.now()));
  return null;
}
