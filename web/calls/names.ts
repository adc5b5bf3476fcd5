import { useQuery } from '@tanstack/react-query';
import { membersQuery } from '../chat/queries';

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
