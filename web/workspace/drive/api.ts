import { z } from 'zod';
import { callEndpoint } from '../../core/api/endpoint';
import { uploadMultipart, type ProgressListener, type UploadHandle } from '../../core/api/upload-request';
import {
  breadcrumbSchema,
  driveNodeSchema,
  driveUsageSchema,
  shareLinkSchema,
  folderSearchSchema,
  nodePageSchema,
  savedFilesSchema,
  ticketSchema,
  type DriveNode,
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


export const nodeBreadcrumb = (id: string, signal?: AbortSignal) =>
  callEndpoint('main', { url: `${nodePath(id)}/breadcrumb` }, breadcrumbSchema, {}, signal);

/** Renames or moves a node (null `parentId` is the root). */
export const updateNode = (id: string, change: { name: string } | { parentId: string | null }) =>
  callEndpoint('main', { method: 'PATCH', url: nodePath(id), data: change }, driveNodeSchema);

export const deleteNode = (id: string) => callEndpoint<unknown>('main', { method: 'DELETE', url: nodePath(id) });

/** A short-lived address the file's bytes can be fetched from without the session. */
export const downloadAddress = (id: string) =>
  callEndpoint('main', { url: `${nodePath(id)}/url` }, z.object({ url: z.string().min(1) }).loose());

export const createShareLink = (id: string) =>
  callEndpoint('main', { method: 'POST', url: `${nodePath(id)}/share-links` }, shareLinkSchema);

export const driveUsage = (signal?: AbortSignal) => callEndpoint('main', { url: '/v1/drive/usage' }, driveUsageSchema, {}, signal);

/** Uploads one file into a folder (the root when null), streamed from disk with progress. */
export function uploadDriveFile(
  file: File,
  parentId: string | null,
  onProgress?: ProgressListener,
  signal?: AbortSignal,
): UploadHandle<DriveNode> {
  const form = new FormData();
  if (parentId) form.append('parentId', parentId);
  form.append('file', file, file.name);
  return uploadMultipart({ kind: 'main', path: '/v1/drive/files', form, schema: driveNodeSchema, onProgress, signal });
}
