import { useQuery } from '@tanstack/react-query';
import { useMemo } from 'react';
import { groupDirectoryQuery, userDirectoryQuery } from '../../core/people/directory';
import { foldForSearch } from '../../core/format/search-text';

/** A person or group the message goes to. */
export interface RecipientEntry {
  id: string;
  name: string;
  type: 'user' | 'group';
  avatarUrl: string | null;
}

export type RecipientField = 'to' | 'cc' | 'bcc';
export type RecipientFields = Record<RecipientField, RecipientEntry[]>;

export const emptyRecipients = (): RecipientFields => ({ to: [], cc: [], bcc: [] });

/** The organization's people and groups, each fetched once for all three fields. */
export function useRecipientDirectory(): { entries: RecipientEntry[]; byId: ReadonlyMap<string, RecipientEntry>; ready: boolean } {
  const users = useQuery({ ...userDirectoryQuery(), staleTime: 5 * 60_000 });
  const groups = useQuery({ ...groupDirectoryQuery(), staleTime: 5 * 60_000 });
  return useMemo(() => {
    const entries: RecipientEntry[] = [
      ...(users.data ?? []).map((user) => ({ id: user.id, name: user.fullName?.trim() || 'ناشناس', type: 'user' as const, avatarUrl: user.avatarUrl })),
      ...(groups.data ?? []).map((group) => ({ id: group.id, name: group.name, type: 'group' as const, avatarUrl: group.avatarUrl })),
    ];
    return { entries, byId: new Map(entries.map((entry) => [entry.id, entry])), ready: !users.isPending && !groups.isPending };
  }, [users.data, groups.data, users.isPending, groups.isPending]);
}

/** Ids as entries: from the directory, else as a person with the given name (or "ناشناس"). */
export function entriesOf(ids: readonly string[], byId: ReadonlyMap<string, RecipientEntry>, names: ReadonlyMap<string, string | null> = new Map()): RecipientEntry[] {
  return ids.map((id) => byId.get(id) ?? { id, name: names.get(id)?.trim() || 'ناشناس', type: 'user', avatarUrl: null });
}

/**
 * What one field offers: the directory matching the search by name or id, without what any of
 * the three fields already holds (a choice in one field is not offered in the other two).
 */
export function offeredFor(entries: readonly RecipientEntry[], chosen: RecipientFields, search: string): { users: RecipientEntry[]; groups: RecipientEntry[] } {
  const taken = new Set([...chosen.to, ...chosen.cc, ...chosen.bcc].map((entry) => entry.id));
  const needle = foldForSearch(search);
  const matches = entries.filter(
    (entry) => !taken.has(entry.id) && (needle === '' || foldForSearch(entry.name).includes(needle) || foldForSearch(entry.id).includes(needle)),
  );
  return { users: matches.filter((entry) => entry.type === 'user'), groups: matches.filter((entry) => entry.type === 'group') };
}

const idsOf = (entries: readonly RecipientEntry[]) => entries.map((entry) => entry.id);
export const recipientIds = (fields: RecipientFields) => ({ to: idsOf(fields.to), cc: idsOf(fields.cc), bcc: idsOf(fields.bcc) });
