import { queryOptions, type QueryClient } from '@tanstack/react-query';
import { z } from 'zod';
import { callEndpoint } from '../../core/api/endpoint';
import { uploadMultipart, type ProgressListener, type UploadHandle } from '../../core/api/upload-request';
import { fullMessageSchema, type FullMessage } from '../api';
import { mailKeys } from '../queries';
import type { DraftFields, DraftServer, SavedDraft } from './draft-store';

/** The compose calls of the main API: drafts, attachments, drive transfers and templates. */

/** A mail attachment record as uploads and transfers answer it. */
export const mailUploadSchema = z.object({
  id: z.string().min(1),
  messageId: z.string().nullable(),
  fileName: z.string(),
  fileSize: z.number().finite().nonnegative(),
  mimeType: z.string(),
  createdAt: z.string(),
  url: z.string(),
  urlExpiresAt: z.string(),
});
export type MailUpload = z.infer<typeof mailUploadSchema>;

const draftBodyOf = (fields: DraftFields) => ({
  subject: fields.subject,
  body: fields.content,
  to: fields.to,
  cc: fields.cc,
  bcc: fields.bcc,
  tags: fields.tags,
  attachmentIds: fields.attachmentIds,
});

const savedOf = (draft: z.infer<typeof fullMessageSchema>): SavedDraft => ({ id: draft.id, version: draft.version, updatedAt: draft.updatedAt });

/**
 * The draft calls, each saved draft also put in its message cache: the draft editor reopens
 * what was saved, never an older copy.
 */
export function cachingDraftServer(client: QueryClient): DraftServer {
  const keep = (draft: FullMessage) => {
    client.setQueryData(mailKeys.message(draft.id), draft);
    return savedOf(draft);
  };
  return {
    create: async (fields) => keep(await createDraft(fields)),
    update: async (id, fields, version) => keep(await updateDraft(id, fields, version)),
  };
}

const createDraft = (fields: DraftFields) => callEndpoint('main', { method: 'POST', url: '/v1/mail/drafts', data: draftBodyOf(fields) }, fullMessageSchema);
const updateDraft = (id: string, fields: DraftFields, version: number) =>
  callEndpoint('main', { method: 'PATCH', url: `/v1/mail/drafts/${encodeURIComponent(id)}`, data: { ...draftBodyOf(fields), version } }, fullMessageSchema);

export const draftServer: DraftServer = {
  create: async (fields) => savedOf(await createDraft(fields)),
  update: async (id, fields, version) => savedOf(await updateDraft(id, fields, version)),
};

/** Uploads one file as a mail attachment (multipart field `file`), with progress and cancel. */
export function uploadMailAttachment(file: File, onProgress?: ProgressListener): UploadHandle<MailUpload> {
  const form = new FormData();
  form.append('file', file, file.name);
  return uploadMultipart({ kind: 'main', path: '/v1/mail/attachments', form, schema: mailUploadSchema, onProgress });
}

/** Turns a drive ticket for mail into a mail attachment. */
export const takeTransferredAttachment = (ticket: string) =>
  callEndpoint('main', { method: 'POST', url: '/v1/mail/transferred-attachments', data: { ticket } }, mailUploadSchema);

export const templateSchema = z.object({
  id: z.string().min(1),
  title: z.string(),
  category: z.string().nullable(),
  description: z.string().nullable(),
  content: z.string(),
  createdAt: z.string(),
});
export type Template = z.infer<typeof templateSchema>;

export interface TemplateInput {
  title: string;
  category: string | null;
  description: string | null;
  content: string;
}

const TEMPLATE_CACHE_MS = 5 * 60_000;

export const templateKeys = { all: () => ['/v1/templates'] as const };

/** The first 100 templates, kept for 5 minutes. */
export const templatesQuery = () =>
  queryOptions({
    queryKey: templateKeys.all(),
    queryFn: ({ signal }) =>
      callEndpoint('main', { url: '/v1/templates', params: { limit: 100 } }, z.object({ items: z.array(templateSchema) }), {}, signal).then(
        (answer) => answer.items,
      ),
    staleTime: TEMPLATE_CACHE_MS,
    gcTime: TEMPLATE_CACHE_MS,
  });

export const createTemplate = (input: TemplateInput) => callEndpoint('main', { method: 'POST', url: '/v1/templates', data: input }, templateSchema);
export const updateTemplate = (id: string, input: TemplateInput) =>
  callEndpoint('main', { method: 'PATCH', url: `/v1/templates/${encodeURIComponent(id)}`, data: input }, templateSchema);
export const deleteTemplate = (id: string) =>
  callEndpoint<unknown>('main', { method: 'DELETE', url: `/v1/templates/${encodeURIComponent(id)}` }, undefined);
