import * as Dialog from '@radix-ui/react-dialog';
import { useRef, useState } from 'react';
import { limitKindOf } from './limits';
import type { PrepareIntent } from './model';
import { persianNumber } from '../../core/format/persian-number';

export const SEND_AS_DOCUMENT_KEY = 'chat:sendAsDocument';

/** The choice of each file when it is sent as media. */
export function mediaIntentOf(file: File): PrepareIntent {
  const kind = limitKindOf(file.type);
  return kind === 'image' ? 'photo' : kind === 'video' ? 'video' : kind === 'audio' ? 'audio' : 'file';
}

/** The dialog's title for the files and the way they are sent. */
export function fileSendTitle(intents: readonly PrepareIntent[]): string {
  if (intents.length !== 1) return `ارسال ${persianNumber(intents.length)} فایل`;
  return { photo: 'ارسال تصویر', video: 'ارسال ویدیو', audio: 'ارسال صوت' }[intents[0] as string] ?? 'ارسال فایل';
}

export function rememberedSendAsDocument(storage: Pick<Storage, 'getItem'> = localStorage): boolean {
  try {
    return storage.getItem(SEND_AS_DOCUMENT_KEY) === 'true';
  } catch {
    return false;
  }
}

export interface FileSendDialogProps {
  files: File[];
  onFilesChange(files: File[]): void;
  onAddFiles(): void;
  onSend(input: { files: { file: File; intent: PrepareIntent }[]; caption: string }): void;
  onClose(): void;
}

/** Picked, dropped or pasted files with a caption, each sent as media or all as plain files. */
export function FileSendDialog({ files, onFilesChange, onAddFiles, onSend, onClose }: FileSendDialogProps) {
  const [asDocument, setAsDocument] = useState(() => rememberedSendAsDocument());
  const [remember, setRemember] = useState(false);
  const [caption, setCaption] = useState('');
  const captionRef = useRef<HTMLInputElement>(null);
  const intents = files.map((file) => (asDocument ? 'file' : mediaIntentOf(file)));

  const send = () => {
    try {
      if (remember) localStorage.setItem(SEND_AS_DOCUMENT_KEY, String(intents.every((intent) => intent === 'file')));
      else localStorage.removeItem(SEND_AS_DOCUMENT_KEY);
    } catch {
      // The choice is only a convenience.
    }
    onSend({ files: files.map((file, index) => ({ file, intent: intents[index]! })), caption });
  };

  return (
    <Dialog.Root open onOpenChange={(open) => !open && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay" />
        <Dialog.Content className="dialog-content chat-file-dialog" dir="rtl" onOpenAutoFocus={(event) => { event.preventDefault(); captionRef.current?.focus(); }}>
          <Dialog.Title>{fileSendTitle(intents)}</Dialog.Title>
          <Dialog.Description className="visually-hidden">فایل‌های انتخاب‌شده و کپشن</Dialog.Description>
          <ul className="chat-file-dialog-list" aria-label="فایل‌ها">
            {files.map((file, index) => (
              <li key={`${file.name}-${index}`}>
                <span className="chat-file-dialog-name">{file.name}</span>
                <button type="button" className="btn-link" onClick={() => onFilesChange(files.filter((_, other) => other !== index))}>
                  حذف
                </button>
              </li>
            ))}
          </ul>
          <div className="chat-file-dialog-tools">
            <button type="button" className="btn-link" onClick={onAddFiles}>
              افزودن فایل
            </button>
            <button type="button" className="btn-link" onClick={() => onFilesChange([])}>
              حذف همه
            </button>
            <button type="button" className="btn-link" onClick={() => setAsDocument((value) => !value)}>
              {asDocument ? 'ارسال به‌عنوان رسانه' : 'ارسال به‌عنوان فایل'}
            </button>
          </div>
          <input
            ref={captionRef}
            className="chat-file-dialog-caption"
            placeholder="کپشن…"
            aria-label="کپشن"
            value={caption}
            onChange={(event) => setCaption(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === 'Enter' && files.length > 0) send();
            }}
          />
          <label className="chat-file-dialog-remember">
            <input type="checkbox" checked={remember} onChange={(event) => setRemember(event.target.checked)} />
            این انتخاب را به خاطر بسپار
          </label>
          <div className="dialog-actions">
            <button type="button" className="btn btn-primary" disabled={files.length === 0} onClick={send}>
              ارسال
            </button>
            <button type="button" className="btn" onClick={onClose}>
              انصراف
            </button>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
