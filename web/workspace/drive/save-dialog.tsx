import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useEffect, useRef, useState } from 'react';
import { toast } from 'sonner';
import { DialogActions, ModalDialog } from '../../core/dialog/modal-dialog';
import { apiErrorMessage } from '../../core/api/api-error';
import { useOptionalOfflineLayer } from '../../core/offline/offline-context';
import { createFolder, saveTransferredFiles } from './api';
import { folderPathLabel, ROOT_LABEL, type ChosenFolder, type SaveableAttachment } from './model';
import { folderSearchQuery, refreshDrive } from './queries';
import { NAME_TAKEN_TEXT, OFFLINE_TRANSFER_REFUSAL, SAVED_TEXT, saveAttachmentsToDrive } from './save';
import './drive.css';

export const SAVE_TITLE = 'ذخیره در فضای من';
const ROOT: ChosenFolder = { id: null, path: [] };

export interface SaveToDriveDialogProps {
  open: boolean;
  onOpenChange(open: boolean): void;
  items: readonly SaveableAttachment[];
  /** A ticket from the attachment's own module that hands it to the drive. */
  ticketFor(item: SaveableAttachment): Promise<string>;
}

/**
 * "ذخیره در فضای من": a destination folder (the root, a folder found by name, or a new one made
 * inside the choice), a name per file, then one save of every file.
 */
export function SaveToDriveDialog({ open, onOpenChange, items, ticketFor }: SaveToDriveDialogProps) {
  const client = useQueryClient();
  const offline = useOptionalOfflineLayer();
  const [folder, setFolder] = useState<ChosenFolder>(ROOT);
  const [names, setNames] = useState(() => items.map((item) => item.fileName));
  const [taken, setTaken] = useState<number | null>(null);
  const [refusal, setRefusal] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const fields = useRef<(HTMLInputElement | null)[]>([]);
  const blank = names.some((name) => name.trim() === '');

  useEffect(() => {
    if (taken !== null) fields.current[taken]?.focus();
  }, [taken]);

  const save = async () => {
    setBusy(true);
    setRefusal(null);
    setTaken(null);
    const outcome = await saveAttachmentsToDrive(
      folder.id,
      items.map((item, index) => ({ item, name: names[index]! })),
      {
        isOnline: () => offline?.network.online ?? navigator.onLine,
        ticketFor,
        save: saveTransferredFiles,
      },
    );
    setBusy(false);
    if (outcome.kind === 'saved') {
      toast.success(SAVED_TEXT);
      void refreshDrive(client);
      onOpenChange(false);
    } else if (outcome.kind === 'offline') setRefusal(OFFLINE_TRANSFER_REFUSAL);
    else if (outcome.kind === 'name-taken') setTaken(outcome.index);
    else setRefusal(outcome.message);
  };

  return (
    <ModalDialog open={open} onOpenChange={onOpenChange} title={SAVE_TITLE}>
      <FolderChooser folder={folder} onChoose={setFolder} />
      <div className="drive-save-names">
        {items.map((item, index) => (
          <label key={item.id}>
            {`نام ${item.fileName}`}
            <input
              ref={(element) => void (fields.current[index] = element)}
              value={names[index]}
              aria-invalid={taken === index || names[index]!.trim() === ''}
              aria-describedby={taken === index ? `drive-name-taken-${index}` : undefined}
              onChange={(event) => {
                const value = event.target.value;
                setNames((current) => current.map((name, at) => (at === index ? value : name)));
                if (taken === index) setTaken(null);
              }}
            />
            {taken === index && (
              <span id={`drive-name-taken-${index}`} className="drive-field-error" role="alert">
                {NAME_TAKEN_TEXT}
              </span>
            )}
          </label>
        ))}
      </div>
      {refusal && (
        <p className="form-error" role="alert">
          {refusal}
        </p>
      )}
      <DialogActions label="ذخیره" disabled={busy || blank || items.length === 0} onConfirm={() => void save()} />
    </ModalDialog>
  );
}

/** The destination: its path, the root, folders found by name, and a new folder inside the choice. */
function FolderChooser({ folder, onChoose }: { folder: ChosenFolder; onChoose(folder: ChosenFolder): void }) {
  const client = useQueryClient();
  const [query, setQuery] = useState('');
  const [newName, setNewName] = useState('');
  const [creating, setCreating] = useState(false);
  const { data } = useQuery(folderSearchQuery(query));
  const create = async () => {
    setCreating(true);
    try {
      const made = await createFolder(folder.id, newName.trim());
      onChoose({ id: made.id, path: [...folder.path, made.name] });
      setNewName('');
      toast.success('پوشه ساخته شد');
      void refreshDrive(client);
    } catch (error) {
      toast.error(apiErrorMessage(error));
    } finally {
      setCreating(false);
    }
  };
  return (
    <div className="drive-destination">
      <p>
        {'مقصد: '}
        <output aria-label="پوشهٔ مقصد">{folderPathLabel(folder.path)}</output>
      </p>
      <div className="drive-folder-row">
        <input type="search" aria-label="جستجوی پوشه" placeholder="جستجوی پوشه" value={query} onChange={(event) => setQuery(event.target.value)} />
        <button type="button" className="btn" onClick={() => onChoose(ROOT)}>
          {ROOT_LABEL}
        </button>
      </div>
      {query.trim() !== '' && (
        <ul className="drive-picker-list" role="listbox" aria-label="پوشه‌ها">
          {data?.items.map((found) => (
            <li
              key={found.id}
              role="option"
              aria-selected={folder.id === found.id}
              onClick={() => {
                onChoose({ id: found.id, path: found.path });
                setQuery('');
              }}
            >
              {folderPathLabel(found.path)}
            </li>
          ))}
        </ul>
      )}
      <div className="drive-folder-row">
        <input aria-label="نام پوشهٔ جدید" placeholder="نام پوشهٔ جدید" value={newName} onChange={(event) => setNewName(event.target.value)} />
        <button type="button" className="btn" disabled={creating || newName.trim() === ''} onClick={() => void create()}>
          ساخت پوشه
        </button>
      </div>
    </div>
  );
}
