import { callEndpoint } from '../../core/api/endpoint';
import { boardPageSchema, boardSchema, boardSummarySchema } from './model';

const boardPath = (id: string) => `/v1/whiteboards/${encodeURIComponent(id)}`;

export interface BoardListQuery {
  page: number;
  limit: number;
  search: string;
}

export const listBoards = ({ page, limit, search }: BoardListQuery, signal?: AbortSignal) => {
  const trimmed = search.trim();
  return callEndpoint('main', { url: '/v1/whiteboards', params: { page, limit, ...(trimmed ? { search: trimmed } : {}) } }, boardPageSchema, {}, signal);
};

/** A new, empty board in the system's time zone. */
export const createBoard = () =>
  callEndpoint(
    'main',
    { method: 'POST', url: '/v1/whiteboards', data: { timezone: Intl.DateTimeFormat().resolvedOptions().timeZone || 'UTC', content: {} } },
    boardSchema,
  );

export const getBoard = (id: string, signal?: AbortSignal) => callEndpoint('main', { url: boardPath(id) }, boardSchema, {}, signal);

export const renameBoard = (id: string, title: string) =>
  callEndpoint('main', { method: 'PATCH', url: boardPath(id), data: { title } }, boardSummarySchema);

/** Saves the scene; `content` is the serialized scene, sent as the object it is. */
export const saveBoardContent = (id: string, content: string, signal?: AbortSignal) =>
  callEndpoint(
    'main',
    { method: 'PATCH', url: boardPath(id), data: { content: JSON.parse(content) as unknown } },
    boardSummarySchema,
    {},
    signal,
  );

export const deleteBoard = (id: string) => callEndpoint<unknown>('main', { method: 'DELETE', url: boardPath(id) });

/** Uploads a preview (a data URL) as the board's thumbnail; the answer carries its address. */
export function uploadBoardThumbnail(id: string, dataUrl: string, signal?: AbortSignal) {
  const form = new FormData();
  form.append('file', dataUrlToBlob(dataUrl), 'preview');
  return callEndpoint('main', { method: 'PUT', url: `${boardPath(id)}/thumbnail`, data: form }, boardSummarySchema, {}, signal);
}

export function dataUrlToBlob(dataUrl: string): Blob {
  const match = /^data:([^;,]+)(;base64)?,(.*)$/s.exec(dataUrl);
  if (!match) throw new Error(`"${dataUrl.slice(0, 32)}…" is not a data URL`);
  const [, type, base64, payload] = match;
  if (!base64) return new Blob([decodeURIComponent(payload!)], { type });
  const binary = atob(payload!);
  const bytes = new Uint8Array(binary.length);
  for (let index = 0; index < binary.length; index += 1) bytes[index] = binary.charCodeAt(index);
  return new Blob([bytes], { type });
}
