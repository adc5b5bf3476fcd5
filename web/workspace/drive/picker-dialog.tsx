import { Folder } from 'lucide-react';
import { useQuery } from '@tanstack/react-query';
import { useState } from 'react';
import { DialogActions, ModalDialog } from '../../core/dialog/modal-dialog';
import { persianNumber } from '../../core/format/persian-number';
import { driveTicket } from './api';
import { transferRefusal } from './compatibility';
import { folderPathLabel, ROOT_LABEL, type DriveNode, type TransferDestination } from './model';
import { nodeListQuery } from './queries';
import { transferDriveFiles, type TransferFailure } from './transfer';
import './drive.css';

export const PICKER_TITLE = 'انتخاب از فضای من';
const PICKER_PAGE_SIZE = 100;

export const pickerHint = (maximum: number) => `می‌توانید تا ${persianNumber(maximum)} فایل را از پوشه‌های خود انتخاب کنید.`;
export const addLabel = (count: number) => `افزودن ${persianNumber(count)} فایل`;

/** The picker's texts: mail's own, chat's as they were. */
const TEXTS = {
  chat: { search: 'جستجو در این پوشه', loading: 'در حال بارگذاری...', empty: 'فایلی یافت نشد', adding: null },
  mail: { search: 'جست‌وجو در این پوشه', loading: 'در حال بارگذاری…', empty: 'فایلی در این پوشه نیست', adding: 'در حال افزودن…' },
} as const;

export interface DriveFilePickerProps {
  open: boolean;
  onOpenChange(open: boolean): void;
  destination: TransferDestination;
  /** How many files may be chosen this time. */
  maximum: number;
  /** Turns a drive ticket into the caller's attachment. */
  takeOver(ticket: string, node: DriveNode): Promise<void>;
  /** Called after an add with the files that could not be taken. */
  onFinished?(failures: readonly TransferFailure[]): void;
}

/**
 * "انتخاب از فضای من": browses the drive from the root, searches the open folder, and takes the
 * chosen files (only those the destination accepts) with a ticket each.
 */
export function DriveFilePicker({ open, onOpenChange, destination, maximum, takeOver, onFinished }: DriveFilePickerProps) {
  const [trail, setTrail] = useState<DriveNode[]>([]);
  const [search, setSearch] = useState('');
  const [chosen, setChosen] = useState<ReadonlyMap<string, DriveNode>>(new Map());
  const [failures, setFailures] = useState<readonly TransferFailure[]>([]);
  const [busy, setBusy] = useState(false);
  const [page, setPage] = useState(1);
  const texts = TEXTS[destination];
  const folder = trail[trail.length - 1] ?? null;
  const { data, isPending } = useQuery({
    ...nodeListQuery({ page, limit: PICKER_PAGE_SIZE, parentId: folder?.id ?? null, search }),
    enabled: open,
  });
  const pages = Math.max(1, Math.ceil((data?.pageInfo.total ?? 0) / PICKER_PAGE_SIZE));

  const goTo = (next: DriveNode[]) => {
    setTrail(next);
    setSearch('');
    setPage(1);
  };
  const toggle = (node: DriveNode) =>
    setChosen((current) => {
      const next = new Map(current);
      if (!next.delete(node.id) && next.size < maximum) next.set(node.id, node);
      return next;
    });
  const add = async () => {
    setBusy(true);
    const result = await transferDriveFiles([...chosen.values()], destination, {
      ticket: (id, to) => driveTicket(id, to),
      takeOver,
    });
    setBusy(false);
    setFailures(result.failures);
    setChosen(new Map(result.failures.map(({ node }) => [node.id, node])));
    onFinished?.(result.failures);
    if (result.failures.length === 0) onOpenChange(false);
  };

  return (
    <ModalDialog open={open} onOpenChange={onOpenChange} title={PICKER_TITLE} description={pickerHint(maximum)}>
      <nav className="drive-trail" aria-label="مسیر">
        <button type="button" className="btn-link" onClick={() => goTo([])} aria-current={folder === null ? 'location' : undefined}>
          {ROOT_LABEL}
        </button>
        {trail.map((step, index) => (
          <span key={step.id}>
            {' / '}
            <button
              type="button"
              className="btn-link"
              onClick={() => goTo(trail.slice(0, index + 1))}
              aria-current={index === trail.length - 1 ? 'location' : undefined}
            >
              {step.name}
            </button>
          </span>
        ))}
      </nav>
      <input
        type="search"
        aria-label={texts.search}
        placeholder={texts.search}
        value={search}
        onChange={(event) => {
          setSearch(event.target.value);
          setPage(1);
        }}
      />
      <ul className="drive-picker-list" aria-label={folderPathLabel(trail.map((step) => step.name))}>
        {isPending && <li>{texts.loading}</li>}
        {data?.items.length === 0 && <li>{texts.empty}</li>}
        {data?.items.map((node) =>
          node.kind === 'folder' ? (
            <li key={node.id}>
              <button type="button" className="drive-picker-folder" onClick={() => goTo([...trail, node])}>
                <Folder size={16} aria-hidden /> {node.name}
              </button>
            </li>
          ) : (
            <PickerFile
              key={node.id}
              node={node}
              refusal={transferRefusal(node, destination)}
              checked={chosen.has(node.id)}
              full={chosen.size >= maximum}
              onToggle={() => toggle(node)}
            />
          ),
        )}
      </ul>
      {pages > 1 && (
        <div className="drive-picker-pages">
          <button type="button" className="btn" disabled={page <= 1} onClick={() => setPage(page - 1)}>
            صفحه قبل
          </button>
          <span>{`${persianNumber(page)} از ${persianNumber(pages)}`}</span>
          <button type="button" className="btn" disabled={page >= pages} onClick={() => setPage(page + 1)}>
            صفحه بعد
          </button>
        </div>
      )}
      {failures.length > 0 && (
        <ul className="drive-failures" role="alert" aria-label="فایل‌های ناموفق">
          {failures.map(({ node, message }) => (
            <li key={node.id}>{`${node.name}: ${message}`}</li>
          ))}
        </ul>
      )}
      <DialogActions label={busy && texts.adding ? texts.adding : addLabel(chosen.size)} disabled={busy || chosen.size === 0} onConfirm={() => void add()} />
    </ModalDialog>
  );
}

function PickerFile({
  node,
  refusal,
  checked,
  full,
  onToggle,
}: {
  node: DriveNode;
  refusal: string | null;
  checked: boolean;
  full: boolean;
  onToggle(): void;
}) {
  return (
    <li className={refusal ? 'drive-picker-file refused' : 'drive-picker-file'}>
      <label>
        <input type="checkbox" checked={checked} disabled={refusal !== null || (full && !checked)} onChange={onToggle} />
        {node.name}
      </label>
      {refusal && <span className="drive-refusal">{refusal}</span>}
    </li>
  );
}
