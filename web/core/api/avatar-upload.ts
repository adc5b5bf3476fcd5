import { z } from 'zod';
import { apiErrorMessage } from './api-error';
import { callEndpoint } from './endpoint';

export const AVATAR_TYPES = ['image/png', 'image/jpeg', 'image/webp', 'image/gif', 'image/avif'];
export const AVATAR_MAX_BYTES = 5 * 1024 * 1024;

export const NOT_AN_IMAGE = 'فایل باید یک تصویر باشد';
export const TOO_LARGE = 'حجم فایل نباید بیشتر از ۵ مگابایت باشد';
const UPLOAD_FAILED = 'خطا در آپلود تصویر: ';

/** A picture that did not reach storage; `reason` is the part after "خطا در آپلود تصویر: ". */
export class AvatarUploadError extends Error {
  readonly reason: string;
  constructor(reason: string, options?: ErrorOptions) {
    super(`${UPLOAD_FAILED}${reason}`, options);
    this.name = 'AvatarUploadError';
    this.reason = reason;
  }
}

const ticketSchema = z.object({
  uploadUrl: z.string().url(),
  method: z.string(),
  headers: z.record(z.string(), z.string()),
  publicUrl: z.string().url(),
});

/** Why a file cannot be a picture, or null when it can. */
export function avatarFileProblem(file: Pick<File, 'type' | 'size'>): string | null {
  if (!AVATAR_TYPES.includes(file.type.trim().toLowerCase())) return NOT_AN_IMAGE;
  if (file.size > AVATAR_MAX_BYTES) return TOO_LARGE;
  return null;
}

async function upload(file: File, ticketPath: string): Promise<string> {
  const problem = avatarFileProblem(file);
  if (problem) throw new Error(problem);
  let ticket: z.infer<typeof ticketSchema>;
  try {
    ticket = await callEndpoint('main', {
      method: 'POST',
      url: ticketPath,
      data: { contentType: file.type.trim().toLowerCase(), contentLength: file.size },
    }, ticketSchema);
  } catch (error) {
    console.error('Presign error:', error);
    throw new AvatarUploadError(apiErrorMessage(error), { cause: error });
  }
  let response: Response;
  try {
    // Straight to the storage address: no session token and no client identity go with it.
    response = await fetch(ticket.uploadUrl, { method: ticket.method, headers: ticket.headers, body: file, credentials: 'omit' });
  } catch (error) {
    console.error('Upload transport error:', error);
    throw new AvatarUploadError('ارتباط با سرور فایل برقرار نشد', { cause: error });
  }
  if (!response.ok) {
    console.error('Upload error:', response.status, await response.text().catch(() => ''));
    throw new AvatarUploadError(String(response.status));
  }
  return ticket.publicUrl;
}

/** Uploads the person's own picture; answers the address it is served at. */
export const uploadAvatar = (file: File) => upload(file, '/v1/avatars/uploads');

/** Uploads a group's picture (administrators). */
export const uploadGroupAvatar = (file: File, groupId: string) => upload(file, `/v1/avatars/groups/${encodeURIComponent(groupId)}/uploads`);

/** Deletes a stored picture of the caller's. */
export async function deleteAvatar(url: string): Promise<void> {
  try {
    await callEndpoint<unknown>('main', { method: 'DELETE', url: '/v1/avatars', params: { url } });
  } catch (error) {
    console.error('Error deleting avatar:', error);
    throw new Error(`خطا در حذف تصویر: ${apiErrorMessage(error)}`, { cause: error });
  }
}
