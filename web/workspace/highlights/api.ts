import { queryOptions } from '@tanstack/react-query';
import { callEndpoint } from '../../core/api/endpoint';
import { fetchAllPages } from '../../core/people/directory';
import { MOST_LIST_PAGES } from '../sticky-notes/api';
import { byOrder, highlightPageSchema, highlightSchema, type Highlight, type HighlightPage } from './model';

const id = encodeURIComponent;

export type HighlightFields = Pick<Highlight, 'name' | 'color' | 'icon' | 'sortOrder' | 'isActive' | 'groupIds'>;
export type PageFields = { title: string; content: string; contentFormat: 'html'; isActive: boolean; sortOrder?: number };

export const highlightKeys = {
  reader: () => ['/v1/highlights'] as const,
  readerPages: (highlightId: string) => ['/v1/highlights', highlightId, 'pages'] as const,
  readerPage: (highlightId: string, pageId: string) => ['/v1/highlights', highlightId, 'pages', pageId] as const,
  admin: () => ['/v1/admin/highlights'] as const,
  adminPages: (highlightId: string) => ['/v1/admin/highlights', highlightId, 'pages'] as const,
  adminPage: (highlightId: string, pageId: string) => ['/v1/admin/highlights', highlightId, 'pages', pageId] as const,
};

export const readerHighlightsQuery = () =>
  queryOptions({
    queryKey: highlightKeys.reader(),
    queryFn: async ({ signal }) => byOrder(await fetchAllPages('/v1/highlights', highlightSchema, signal, MOST_LIST_PAGES)),
    staleTime: 3000,
  });

export const readerPagesQuery = (highlightId: string | null) =>
  queryOptions({
    queryKey: highlightKeys.readerPages(highlightId ?? ''),
    queryFn: async ({ signal }) => byOrder(await fetchAllPages(`/v1/highlights/${id(highlightId!)}/pages`, highlightPageSchema, signal, MOST_LIST_PAGES)),
    enabled: highlightId !== null,
  });

export const readerPageQuery = (highlightId: string | null, pageId: string | null) =>
  queryOptions({
    queryKey: highlightKeys.readerPage(highlightId ?? '', pageId ?? ''),
    queryFn: ({ signal }) => callEndpoint('main', { url: `/v1/highlights/${id(highlightId!)}/pages/${id(pageId!)}` }, highlightPageSchema, {}, signal),
    enabled: highlightId !== null && pageId !== null,
  });

export const adminHighlightsQuery = () =>
  queryOptions({
    queryKey: highlightKeys.admin(),
    queryFn: async ({ signal }) => byOrder(await fetchAllPages('/v1/admin/highlights', highlightSchema, signal, MOST_LIST_PAGES)),
  });

export const adminPagesQuery = (highlightId: string) =>
  queryOptions({
    queryKey: highlightKeys.adminPages(highlightId),
    queryFn: async ({ signal }) => byOrder(await fetchAllPages(`/v1/admin/highlights/${id(highlightId)}/pages`, highlightPageSchema, signal, MOST_LIST_PAGES)),
  });

export const adminPageQuery = (highlightId: string, pageId: string) =>
  queryOptions({
    queryKey: highlightKeys.adminPage(highlightId, pageId),
    queryFn: ({ signal }) => callEndpoint('main', { url: `/v1/admin/highlights/${id(highlightId)}/pages/${id(pageId)}` }, highlightPageSchema, {}, signal),
  });

export const createHighlight = (fields: HighlightFields) =>
  callEndpoint('main', { method: 'POST', url: '/v1/admin/highlights', data: fields }, highlightSchema);
export const updateHighlight = (highlightId: string, fields: Partial<HighlightFields>) =>
  callEndpoint('main', { method: 'PATCH', url: `/v1/admin/highlights/${id(highlightId)}`, data: fields }, highlightSchema);
export const deleteHighlight = (highlightId: string) =>
  callEndpoint<unknown>('main', { method: 'DELETE', url: `/v1/admin/highlights/${id(highlightId)}` }, undefined);

export const createPage = (highlightId: string, fields: PageFields) =>
  callEndpoint('main', { method: 'POST', url: `/v1/admin/highlights/${id(highlightId)}/pages`, data: { sortOrder: 0, ...fields } }, highlightPageSchema);
export const updatePage = (highlightId: string, pageId: string, fields: Partial<PageFields>) =>
  callEndpoint('main', { method: 'PATCH', url: `/v1/admin/highlights/${id(highlightId)}/pages/${id(pageId)}`, data: fields }, highlightPageSchema);
export const deletePage = (highlightId: string, pageId: string) =>
  callEndpoint<unknown>('main', { method: 'DELETE', url: `/v1/admin/highlights/${id(highlightId)}/pages/${id(pageId)}` }, undefined);

export type { HighlightPage };
