import type { Editor } from '@tiptap/react';
import { STILL_UPLOADING, type AttachmentEntry } from './attachments';
import { keyRefusal } from './encryption-block';

/** Whether the editor holds no text: empty, or one empty paragraph. */
export function isEmptyBody(editor: Editor): boolean {
  const html = editor.getHTML().trim();
  return editor.isEmpty || html === '' || html === '<p></p>';
}

export interface SendInput {
  editor: Editor | null;
  to: readonly unknown[];
  subject: string | null;
  encrypt: boolean;
  keyText: string;
  attachments: readonly AttachmentEntry[];
  /** The message answered, for a reply. */
  parentId?: string | null;
}

/**
 * The checks before a send, in order: the editor and its text, the parent (a reply), a "to" recipient, the subject
 * (when the form has one), the key when encrypting, and no file still uploading. The first
 * refusal, or null.
 */
export function sendRefusal({ editor, to, subject, encrypt, keyText, attachments, parentId }: SendInput): string | null {
  if (!editor) return 'ویرایشگر آماده نیست';
  if (isEmptyBody(editor)) return 'محتوای پیام الزامی است';
  if (parentId !== undefined && !parentId) return 'شناسه پیام اصلی یافت نشد';
  if (to.length === 0) return 'حداقل یک گیرنده الزامی است';
  if (subject !== null && subject.trim() === '') return 'موضوع پیام الزامی است';
  if (encrypt) {
    const refusal = keyRefusal(keyText);
    if (refusal) return refusal;
  }
  if (attachments.some((entry) => entry.uploading)) return STILL_UPLOADING;
  return null;
}
