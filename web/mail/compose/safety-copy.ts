import { z } from 'zod';
import { readJson, removeItem } from '../../core/config/local-store';

/** An attachment as the safety copy keeps it. */
export const keptAttachmentSchema = z.object({
  id: z.string().min(1),
  name: z.string(),
  sizeBytes: z.number().nonnegative(),
  mimeType: z.string(),
  url: z.string().optional(),
});
export type KeptAttachment = z.infer<typeof keptAttachmentSchema>;

const ids = z.array(z.string()).catch([]);

/** The local copy of a draft being written; a value whose subject is not text is no copy. */
export const safetyCopySchema = z.object({
  draftId: z.string().nullable().catch(null),
  version: z.number().int().nullable().catch(null),
  subject: z.string(),
  content: z.string().catch(''),
  to: ids,
  cc: ids,
  bcc: ids,
  tags: ids,
  attachment_ids: ids,
  attachments: z.array(keptAttachmentSchema).catch([]),
  savedAt: z.string().catch(''),
});
export type SafetyCopy = z.infer<typeof safetyCopySchema>;

const KEY_PREFIX = 'braxo-desk.compose-draft-fallback';

/**
 * Where one draft's copy is kept: per organization and person (desktop organizations share one
 * origin, so one key per origin would hand a draft to another organization or person), and per
 * draft — the compose page's new draft, or a stored draft opened in the draft editor.
 */
export function safetyCopyKey(organization: string, userId: string, draft: { kind: 'compose' } | { kind: 'draft'; id: string }): string {
  const slot = draft.kind === 'compose' ? 'compose' : `draft-${draft.id}`;
  return `${KEY_PREFIX}.${encodeURIComponent(organization)}.${encodeURIComponent(userId)}.${slot}`;
}

export function readSafetyCopy(key: string): SafetyCopy | null {
  const parsed = safetyCopySchema.safeParse(readJson(key));
  return parsed.success ? parsed.data : null;
}

/**
 * Writes the copy; false when a full or unavailable storage did not keep it. The caller decides
 * whether that matters (a timed write only logs it; a checkpoint stops what it guards).
 */
export function writeSafetyCopy(key: string, copy: SafetyCopy): boolean {
  try {
    window.localStorage.setItem(key, JSON.stringify(copy));
    return true;
  } catch (error) {
    console.warn('Write draft safety copy error:', error);
    return false;
  }
}

export function removeSafetyCopy(key: string): void {
  removeItem(key);
}
