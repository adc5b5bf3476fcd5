import { Paperclip } from 'lucide-react';
import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import { Suspense, useRef, useState, type ReactNode } from 'react';
import { toast } from 'sonner';
import { persianNumber } from '../../core/format/persian-number';
import { DriveFilePicker } from '../../workspace/drive';
import type { Message } from '../model';
import { takeTransferredAttachment } from './api';
import { FileSendDialog } from './file-send-dialog';
import { refusalWhenPicked } from './limits';
import type { Attachment } from './model';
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

export const driveFailureText = (count: number) => `افزودن ${persianNumber(count)} فایل از فضای من ناموفق بود`;

/**
 * The drive picker of the composer: up to 20 − (files already waiting) at a time; each chosen
 * file is taken into chat with its ticket and joins the composer's files as already uploaded.
 */
export function useDrivePicking({ waiting, addTransferred }: { waiting: number; addTransferred(attachments: Attachment[]): void }) {
  const [maximum, setMaximum] = useState<number | null>(null);
  const open = () => setMaximum(Math.max(0, MAX_FILES - waiting));
  const element = maximum !== null && (
    <Suspense fallback={null}>
      <DriveFilePicker
        open
        onOpenChange={(next) => !next && setMaximum(null)}
        destination="chat"
        maximum={maximum}
        takeOver={async (ticket) => addTransferred([await takeTransferredAttachment(ticket)])}
        onFinished={(failures) => {
          if (failures.length > 0) toast.error(driveFailureText(failures.length));
        }}
      />
    </Suspense>
  );
  return { open, element, full: waiting >= MAX_FILES };
}

/** The composer's attach button and its menu. */
export function AttachButton({
  onUpload,
  onPickFromDrive,
  driveDisabled = false,
  disabled,
}: {
  onUpload(): void;
  onPickFromDrive(): void;
  driveDisabled?: boolean;
  disabled: boolean;
}) {
  return (
    <DropdownMenu.Root dir="rtl">
      <DropdownMenu.Trigger asChild disabled={disabled}>
        <button type="button" className="chat-attach-button" aria-label="پیوست" title="پیوست">
          <Paperclip size={20} aria-hidden />
        </button>
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content className="menu" side="top" align="start">
          <DropdownMenu.Item className="menu-item" onSelect={onUpload}>
            آپلود فایل
          </DropdownMenu.Item>
          <DropdownMenu.Item className="menu-item" disabled={driveDisabled} onSelect={onPickFromDrive}>
            انتخاب از فضای من
          </DropdownMenu.Item>
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}
