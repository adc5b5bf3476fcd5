import { apiErrorCode, apiErrorMessage, apiErrorStatus, isApiError } from '../../core/api/api-error';
import type { SaveableAttachment } from './model';

export const OFFLINE_TRANSFER_REFUSAL = 'برای انتقال فایل به اینترنت متصل شوید';
export const SAVED_TEXT = 'فایل‌ها در فضای من ذخیره شدند';
export const NAME_TAKEN_TEXT = 'فایل یا پوشه‌ای با این نام در پوشهٔ انتخاب‌شده وجود دارد';

const NAME_POINTER = /^\/files\/(\d+)\/name$/;

/** The index of the file whose name is taken, from a 409 CONFLICT answer pointing at /files/N/name. */
export function conflictingNameIndex(error: unknown, count: number): number | null {
  if (apiErrorStatus(error) !== 409 || apiErrorCode(error) !== 'CONFLICT' || !isApiError(error)) return null;
  for (const { pointer } of error.problem?.errors ?? []) {
    const match = NAME_POINTER.exec(pointer);
    if (match && Number(match[1]) < count) return Number(match[1]);
  }
  return null;
}

export type SaveOutcome =
  | { kind: 'saved' }
  | { kind: 'offline' }
  | { kind: 'name-taken'; index: number }
  | { kind: 'failed'; message: string };

export interface SaveDeps {
  isOnline(): boolean;
  /** A ticket that hands the attachment over to the drive. */
  ticketFor(item: SaveableAttachment): Promise<string>;
  save(parentId: string | null, files: { ticket: string; name: string }[]): Promise<unknown>;
}

/** Saves the attachments under the given names (trimmed) into one folder, in one request. */
export async function saveAttachmentsToDrive(
  folderId: string | null,
  files: readonly { item: SaveableAttachment; name: string }[],
  deps: SaveDeps,
): Promise<SaveOutcome> {
  if (!deps.isOnline()) return { kind: 'offline' };
  try {
    const tickets: { ticket: string; name: string }[] = [];
    for (const { item, name } of files) tickets.push({ ticket: await deps.ticketFor(item), name: name.trim() });
    await deps.save(folderId, tickets);
    return { kind: 'saved' };
  } catch (error) {
    const index = conflictingNameIndex(error, files.length);
    return index === null ? { kind: 'failed', message: apiErrorMessage(error) } : { kind: 'name-taken', index };
  }
}
