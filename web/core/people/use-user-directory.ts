import { useQuery } from '@tanstack/react-query';
import { useMemo } from 'react';
import { userDirectoryQuery, type DirectoryUser } from './directory';

const EMPTY: ReadonlyMap<string, DirectoryUser> = new Map();

/** The organization's people by id; empty until the directory has loaded. */
export function useUserDirectory(): ReadonlyMap<string, DirectoryUser> {
  const { data } = useQuery({ ...userDirectoryQuery(), staleTime: 5 * 60_000 });
  return useMemo(() => (data ? new Map(data.map((user) => [user.id, user])) : EMPTY), [data]);
}
