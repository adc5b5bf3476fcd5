import { useQueryClient } from '@tanstack/react-query';
import { useState, type FormEvent } from 'react';
import { toast } from 'sonner';
import { DialogActions, ModalDialog } from '../../core/dialog/modal-dialog';
import { renameBoard } from './api';
import type { BoardSummary } from './model';
import { whiteboardKeys } from './queries';

export const EMPTY_TITLE_TEXT = 'عنوان نمی‌تواند خالی باشد';

/** Renames a board (and every cached list shows the new title); the editor's and the list's dialogs differ only in their heading and placeholder. */
export function RenameDialog({
  board,
  heading,
  placeholder,
  onRenamed,
  onClose,
}: {
  board: { id: string; title: string };
  heading: string;
  placeholder: string;
  onRenamed(board: BoardSummary): void;
  onClose(): void;
}) {
  const client = useQueryClient();
  const [title, setTitle] = useState(board.title);
  const [empty, setEmpty] = useState(false);
  const [busy, setBusy] = useState(false);
  const submit = async (event?: FormEvent) => {
    event?.preventDefault();
    const trimmed = title.trim();
    if (!trimmed) return setEmpty(true);
    setBusy(true);
    try {
      const renamed = await renameBoard(board.id, trimmed);
      toast.success('نام بوم به‌روز شد');
      onRenamed(renamed);
      // The sidebar's and the list's copies of the title follow.
      void client.invalidateQueries({ queryKey: whiteboardKeys.all() });
      onClose();
    } catch (error) {
      console.error('Rename whiteboard error:', error);
      toast.error('خطا در تغییر نام');
      setBusy(false);
    }
  };
  return (
    <ModalDialog open onOpenChange={(open) => !open && onClose()} title={heading}>
      <form onSubmit={(event) => void submit(event)} className="field">
        <input
          value={title}
          autoFocus
          maxLength={200}
          placeholder={placeholder}
          aria-label={placeholder}
          aria-invalid={empty || undefined}
          onChange={(event) => {
            setTitle(event.target.value);
            setEmpty(false);
          }}
        />
        {empty && (
          <span className="drive-field-error" role="alert">
            {EMPTY_TITLE_TEXT}
          </span>
        )}
      </form>
      <DialogActions label="ذخیره" disabled={busy} onConfirm={() => void submit()} />
    </ModalDialog>
  );
}
