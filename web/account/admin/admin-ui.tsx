import * as Dialog from '@radix-ui/react-dialog';
import { useMutation, useQuery, type UseQueryOptions } from '@tanstack/react-query';
import { useEffect, useState, type ReactNode } from 'react';
import { toast } from 'sonner';
import { apiErrorCode } from '../../core/api/api-error';
import { operationErrorText, type OperationErrorTexts } from '../../core/api/operation-error';
import { ModalDialog } from '../../core/dialog/modal-dialog';
import { ADMIN_PAGE_LIMIT, type ListParams } from './api';
import { lastPageWhenPastEnd } from './paging';
import './admin.css';

type OffsetPage<T> = { items: T[]; pageInfo: { page: number; limit: number; total: number } };

/** A right-to-left modal of the administration pages; `description` is read out with its title. */
export function AdminDialog({
  open,
  onOpenChange,
  title,
  description,
  alert = false,
  wide = false,
  children,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: string;
  description: ReactNode;
  alert?: boolean;
  wide?: boolean;
  children: ReactNode;
}) {
  return (
    <ModalDialog
      open={open}
      onOpenChange={onOpenChange}
      title={title}
      description={description}
      alert={alert}
      className={wide ? 'admin-dialog admin-dialog-wide' : 'admin-dialog'}
    >
      {children}
    </ModalDialog>
  );
}


/** How long a list's search waits after the last keystroke. */
export const SEARCH_DELAY_MS = 300;

/** The value `delayMs` after its last change, for searches that wait for the typing to stop. */
export function useSettledValue<T>(value: T, delayMs: number): T {
  const [settled, setSettled] = useState(value);
  useEffect(() => {
    const timer = setTimeout(() => setSettled(value), delayMs);
    return () => clearTimeout(timer);
  }, [value, delayMs]);
  return settled;
}

const HUES = [217, 142, 32, 330, 262, 189, 0, 48];

/** A small symmetric pattern drawn from an ID, the same for the same ID everywhere. */
export function SeededAvatar({ seed, pictureUrl, label, size = 32 }: { seed: string; pictureUrl?: string | null; label: string; size?: number }) {
  if (pictureUrl) return <img className="admin-avatar" src={pictureUrl} alt={label} width={size} height={size} />;
  let hash = 2166136261;
  for (const char of seed) hash = Math.imul(hash ^ char.charCodeAt(0), 16777619) >>> 0;
  const hue = HUES[hash % HUES.length]!;
  const cells: ReactNode[] = [];
  for (let row = 0; row < 5; row += 1) {
    for (let column = 0; column < 3; column += 1) {
      if (((hash >>> (row * 3 + column)) & 1) === 0) continue;
      for (const x of new Set([column, 4 - column])) cells.push(<rect key={`${row}-${x}`} x={x + 1} y={row + 1} width="1" height="1" />);
    }
  }
  return (
    <svg className="admin-avatar" role="img" aria-label={label} viewBox="0 0 7 7" width={size} height={size}>
      <rect width="7" height="7" fill={`hsl(${hue} 60% 92%)`} />
      <g fill={`hsl(${hue} 55% 42%)`}>{cells}</g>
    </svg>
  );
}

/** A dialog's action row: the main button (its busy text while the change runs), then "انصراف". */
export function DialogActionRow({
  label,
  busyLabel,
  busy,
  danger = false,
  onConfirm,
}: {
  label: string;
  busyLabel: string;
  busy: boolean;
  danger?: boolean;
  /** Without it the main button submits the dialog's form. */
  onConfirm?: () => void;
}) {
  return (
    <div className="dialog-actions">
      <button type={onConfirm ? 'button' : 'submit'} className={danger ? 'btn btn-danger' : 'btn btn-primary'} disabled={busy} onClick={onConfirm}>
        {busy ? busyLabel : label}
      </button>
      <Dialog.Close className="btn" disabled={busy}>
        انصراف
      </Dialog.Close>
    </div>
  );
}

/**
 * A deletion where a thing already gone counts as done: success and "already gone" both close
 * and refresh the lists, the latter with a notice instead of an error.
 */
export function useDeletion({
  remove,
  refresh,
  close,
  texts,
}: {
  remove: () => Promise<unknown>;
  refresh: () => Promise<unknown>;
  close: () => void;
  texts: { done: string; gone: string; fallback: string; byCode?: OperationErrorTexts['byCode'] };
}) {
  return useMutation({
    mutationFn: remove,
    meta: { errorToast: true },
    onSuccess: async () => {
      toast.success(texts.done);
      close();
      await refresh();
    },
    onError: async (error) => {
      if (apiErrorCode(error) === 'NOT_FOUND') {
        toast.info(texts.gone);
        close();
        await refresh();
        return;
      }
      const text = operationErrorText(error, { fallback: texts.fallback, byCode: texts.byCode });
      if (text) toast.error(text);
    },
  });
}

/**
 * A list paged and searched on the server: the search applies 300 ms after the last keystroke
 * and goes back to page 1, and a page left empty past the end gives way to the last page there is.
 */
export function useServerPagedList<T, Key extends readonly unknown[]>(query: (params: ListParams) => UseQueryOptions<OffsetPage<T>, Error, OffsetPage<T>, Key>) {
  const [searchText, setSearchText] = useState('');
  const search = useSettledValue(searchText, SEARCH_DELAY_MS);
  const [page, setPage] = useState(1);
  useEffect(() => setPage(1), [search]);
  const list = useQuery(query({ page, search }));
  const total = list.data?.pageInfo.total ?? 0;
  const pages = Math.max(1, Math.ceil(total / ADMIN_PAGE_LIMIT));
  useEffect(() => {
    const last = list.data && !list.isPlaceholderData ? lastPageWhenPastEnd(page, list.data.items.length, total, ADMIN_PAGE_LIMIT) : null;
    if (last !== null) setPage(last);
  }, [list.data, list.isPlaceholderData, page, total]);
  return { list, rows: list.data?.items ?? [], searchText, setSearchText, page: Math.min(page, pages), pages, total, setPage };
}
