import { callEndpoint } from '../../core/api/endpoint';
import { offsetPageSchema } from '../../core/api/value-formats';
import { directoryUserSchema } from '../../core/people/directory';
import type { Conversation, Member } from '../model';
import { UNNAMED_USER } from '../presentation';
import { foldForSearch } from '../../core/format/search-text';

export const MOST_MENTION_SUGGESTIONS = 20;

export interface MentionCandidate {
  id: string;
  label: string;
}

/** People of the conversation whose name holds the query, in groups and channels. */
export function membersMatching(members: readonly Member[], query: string): MentionCandidate[] {
  const wanted = foldForSearch(query);
  return members
    .map((member) => ({ id: member.userId, label: member.user?.fullName?.trim() || UNNAMED_USER }))
    .filter((candidate) => foldForSearch(candidate.label).includes(wanted))
    .slice(0, MOST_MENTION_SUGGESTIONS);
}

/** Elsewhere, the organization's people as the directory finds them; a failure suggests no one. */
export async function directoryMatching(query: string, signal?: AbortSignal): Promise<MentionCandidate[]> {
  const search = query.trim();
  try {
    const page = await callEndpoint(
      'main',
      { url: '/v1/users', params: { page: 1, limit: MOST_MENTION_SUGGESTIONS, ...(search ? { search } : {}) } },
      offsetPageSchema(directoryUserSchema),
      {},
      signal,
    );
    return page.items.map((user) => ({ id: user.id, label: user.fullName?.trim() || UNNAMED_USER }));
  } catch {
    return [];
  }
}

export function mentionCandidates(
  conversationType: Conversation['type'],
  members: readonly Member[],
  query: string,
): MentionCandidate[] | Promise<MentionCandidate[]> {
  return conversationType === 'group' || conversationType === 'channel' ? membersMatching(members, query) : directoryMatching(query);
}
