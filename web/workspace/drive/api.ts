import { callEndpoint } from '../../core/api/endpoint';
import {
  driveNodeSchema,
  folderSearchSchema,
  nodePageSchema,
  savedFilesSchema,
  ticketSchema,
  type TransferDestination,
} from './model';

const nodePath = (id: string) => `/v1/drive/nodes/${encodeURIComponent(id)}`;

export interface NodeListQuery {
  page: number;
  limit: number;
  parentId: string | null;
  search: string;
}

/** A page of one folder's nodes; the root and an empty search are left out of the query. */
export const listNodes = ({ page, limit, parentId, search }: NodeListQuery, signal?: AbortSignal) => {
  const trimmed = search.trim();
  const params = { page, limit, ...(parentId ? { parentId } : {}), ...(trimmed ? { search: trimmed } : {}) };
  return callEndpoint('main', { url: '/v1/drive/nodes', params }, nodePageSchema, {}, signal);
};

/** Folders whose name matches, each with its path; at most 100. */
export const searchFolders = (query: string, signal?: AbortSignal) =>
  callEndpoint('main', { url: '/v1/drive/folders/search', params: { q: query.trim(), limit: 100 } }, folderSearchSchema, {}, signal);

export const createFolder = (parentId: string | null, name: string) =>
  callEndpoint('main', { method: 'POST', url: '/v1/drive/folders', data: { parentId, name } }, driveNodeSchema);

/** A one-use ticket that hands the file to chat or mail. */
export const driveTicket = (id: string, destination: TransferDestination) =>
  callEndpoint('main', { method: 'POST', url: `${nodePath(id)}/transfer-tickets`, data: { destination } }, ticketSchema);

/** Saves files handed over with tickets from chat or mail into one folder (the root when null). */
export const saveTransferredFiles = (parentId: string | null, files: { ticket: string; name: string }[]) =>
  callEndpoint(
    'main',
    { method: 'POST', url: '/v1/drive/transferred-files', data: { ...(parentId ? { parentId } : {}), files } },
    savedFilesSchema,
  );

