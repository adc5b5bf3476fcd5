import { useQuery, useQueryClient } from '@tanstack/react-query';
import { findConversation } from '../chat/conversation-cache';
import { conversationDisplayName } from '../chat/presentation';
import { membersQuery } from '../chat/queries';
import { useUserDirectory } from '../core/people/use-user-directory';

export const UNKNOWN_PERSON = 'کاربر';

/** Display names and roles of a conversation's members, by user id. */
export function useConversationPeople(conversationId: string | null) {
  const members = useQuery({ ...membersQuery(conversationId ?? ''), enabled: conversationId !== null });
  const names = new Map<string, string>();
  const admins = new Set<string>();
  for (const member of members.data ?? []) {
    const name = member.user?.fullName?.trim();
    if (name) names.set(member.userId, name);
    if (member.role === 'admin') admins.add(member.userId);
  }
  return { nameOf: (id: string) => names.get(id) ?? UNKNOWN_PERSON, admins };
}

/**
 * The title of a call: the name it was started with, else the conversation's own title (for a
 * direct conversation the other person, so the person called sees the caller), else "تماس".
 */
export function useCallTitle(conversationId: string | null, conversationName: string | null, userId: string): string {
  const client = useQueryClient();
  const directory = useUserDirectory();
  if (conversationName) return conversationName;
  const conversation = conversationId ? findConversation(client, conversationId) : undefined;
  return conversation ? conversationDisplayName(conversation, userId, undefined, directory) : 'تماس';
}
