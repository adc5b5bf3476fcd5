import { queryOptions, type QueryClient } from '@tanstack/react-query';
import { driveUsage, listNodes, nodeBreadcrumb, searchFolders, type NodeListQuery } from './api';

/** Every key of the drive's node lists starts with the list path; the usage has its own. */
export const driveKeys = {
  nodes: () => ['/v1/drive/nodes'] as const,
  list: (query: NodeListQuery) => ['/v1/drive/nodes', query] as const,
  folderSearch: (query: string) => ['/v1/drive/nodes', 'folder-search', query.trim()] as const,
  usage: () => ['/v1/drive/usage'] as const,
};

export const nodeListQuery = (query: NodeListQuery) =>
  queryOptions({
    queryKey: driveKeys.list(query),
    queryFn: ({ signal }) => listNodes(query, signal),
    meta: { errorToast: true },
  });

export const folderSearchQuery = (query: string) =>
  queryOptions({
    queryKey: driveKeys.folderSearch(query),
    queryFn: ({ signal }) => searchFolders(query, signal),
    enabled: query.trim() !== '',
    meta: { errorToast: true },
  });

export const usageQuery = () =>
  queryOptions({ queryKey: driveKeys.usage(), queryFn: ({ signal }) => driveUsage(signal), meta: { errorToast: true } });

/** The folders from the root's first child down to the folder; nothing at the root. */
export const breadcrumbQuery = (folderId: string | null) =>
  queryOptions({
    queryKey: [...driveKeys.nodes(), 'breadcrumb', folderId] as const,
    queryFn: ({ signal }) => nodeBreadcrumb(folderId!, signal),
    enabled: folderId !== null,
    meta: { errorToast: true },
  });

/** After any change to the drive: its lists and its usage are fetched again. */
export function refreshDrive(client: QueryClient): Promise<unknown> {
  return Promise.all([
    client.invalidateQueries({ queryKey: driveKeys.nodes() }),
    client.invalidateQueries({ queryKey: driveKeys.usage() }),
  ]);
}
