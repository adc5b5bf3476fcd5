import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import { useRef, useState, type ReactNode } from 'react';
import { toast } from 'sonner';
import type { Message } from '../model';
import { FileSendDialog } from './file-send-dialog';
import { refusalWhenPicked } from './limits';
import { useSendAttachments } from './use-send-attachments';

/** Files a message may carry at most. */
export const MAX_FILES = 20;

/** The files that pass the size check; each refused one is toasted with its name. */
export function acceptPicked(files: readonly File[], toastError: (message: string, options: { description: string }) => void): File[] {
  return files.filter((file) => {
    const refusal = refusalWhenPicked(file);
    if (refusal) toastError(refusal, { description: file.name });
    return refusal === null;
  });
}

export interface FilePicking {
  /** Opens the system file picker. */
  pick(): void;
  /** Hands picked, dropped or pasted files to the send dialog. */
  accept(files: readonly File[]): void;
  /** The hidden input and, while files wait, the dialog. */
  element: ReactNode;
}

/** Picking, dropping and pasting files into a conversation, ending in the file-send dialog. */
export function useFilePicking({ conversationId, replyTo, onSent }: { conversationId: string; replyTo: Message | null; onSent(): void }): FilePicking {
  const [files, setFiles] = useState<File[] | null>(null);
  const input = useRef<HTMLInputElement>(null);
  const send = useSendAttachments(conversationId);
  const accept = (picked: readonly File[]) => {
    const accepted = acceptPicked(picked, (message, options) => toast.error(message, options));
    if (accepted.length > 0) setFiles((waiting) => [...(waiting ?? []), ...accepted].slice(0, MAX_FILES));
  };
  const pick = () => input.current?.click();
  const element = (
    <>
      <input
        ref={input}
        type="file"
        multiple
        hidden
        aria-label="انتخاب فایل"
        onChange={(event) => {
          accept([...(event.target.files ?? [])]);
          event.target.value = '';
        }}
      />
      {files && (
        <FileSendDialog
          files={files}
          onFilesChange={setFiles}
          onAddFiles={pick}
          onClose={() => setFiles(null)}
          onSend={(chosen) => {
            setFiles(null);
            if (send({ ...chosen, replyTo })) onSent();
          }}
        />
      )}
    </>
  );
  return { pick, accept, element };
}

/** The composer's attach button and its menu. */
export function AttachButton({ onUpload, disabled }: { onUpload(): void; disabled: boolean }) {
  return (
    <DropdownMenu.Root dir="rtl">
      <DropdownMenu.Trigger asChild disabled={disabled}>
        <button type="button" className="chat-attach-button" aria-label="پیوست">
          📎
        </button>
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content className="menu" side="top" align="start">
          <DropdownMenu.Item className="menu-item" onSelect={onUpload}>
            آپلود فایل
          </DropdownMenu.Item>
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}
