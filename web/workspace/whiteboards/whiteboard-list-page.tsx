import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import { keepPreviousData, useQuery, useQueryClient } from '@tanstack/react-query';
import { ChevronDown, FilePlus, LayoutTemplate, MoreVertical, Pencil, PenTool, Plus, Trash2 } from 'lucide-react';
import { useEffect, useState } from 'react';
import { Link, useNavigate } from 'react-router-dom';
import { toast } from 'sonner';
import { DialogActions, ModalDialog } from '../../core/dialog/modal-dialog';
import { clampedPage, nodeTime, pageCount, pageTexts } from '../drive/format';
import { ListSearchField, ListViewToggle, useStoredListView, type ListView } from '../list-tools';
import { createBoard, deleteBoard } from './api';
import { boardStore } from './local-store';
import { UNTITLED, type BoardSummary } from './model';
import { boardListQuery, LIST_PAGE_SIZE, whiteboardKeys } from './queries';
import { RenameDialog } from './rename-dialog';
import { forgetBoard, pushPendingBoards } from './runner';
import { TemplateGallery } from './template-gallery';
import '../drive/drive.css';
import './whiteboards.css';

export const VIEW_KEY = 'whiteboard-list-view-v1';
const VIEW_LABELS = { group: 'نحوهٔ نمایش', table: 'نمای جدول', grid: 'نمای شبکه‌ای' };
export const SEARCH_DELAY_MS = 300;

type Dialog = { kind: 'rename' | 'delete'; board: BoardSummary } | { kind: 'templates' };

/** The text after the debounce: what the list is asked for. */
function useDebounced(value: string, delayMs: number): string {
  const [settled, setSettled] = useState(value);
  useEffect(() => {
    const timer = window.setTimeout(() => setSettled(value), delayMs);
    return () => window.clearTimeout(timer);
  }, [value, delayMs]);
  return settled;
}

/** The local previews of the listed boards, read in one transaction after each page loads. */
function useLocalPreviews(items: readonly BoardSummary[] | undefined): Map<string, string> {
  const [previews, setPreviews] = useState(new Map<string, string>());
  const ids = (items ?? []).map((item) => item.id).join(',');
  useEffect(() => {
    if (!ids) return;
    let live = true;
    boardStore()
      .readMany(ids.split(','))
      .then((records) => {
        if (!live) return;
        const found = new Map<string, string>();
        for (const [id, record] of records) if (record.thumbnailDataUrl) found.set(id, record.thumbnailDataUrl);
        setPreviews(found);
      })
      .catch((error: unknown) => console.error('Read whiteboard previews error:', error));
    return () => {
      live = false;
    };
  }, [ids]);
  return previews;
}

/** The boards list ("/panel/whiteboard"): table or grid, search, pages, create, rename, delete. */
export const LIST_FAILED_TEXT = 'خطا در بارگذاری بوم‌ها';

export function WhiteboardListPage() {
  const navigate = useNavigate();
  const client = useQueryClient();
  const [view, changeView] = useStoredListView(VIEW_KEY);
  const [typed, setTyped] = useState('');
  const search = useDebounced(typed, SEARCH_DELAY_MS);
  const [page, setPage] = useState(1);
  const [dialog, setDialog] = useState<Dialog | null>(null);
  const [creating, setCreating] = useState(false);
  useEffect(() => setPage(1), [search]);

  const list = useQuery({ ...boardListQuery({ page, limit: LIST_PAGE_SIZE, search }), placeholderData: keepPreviousData });
  const previews = useLocalPreviews(list.data?.items);

  useEffect(() => {
    if (!list.isError) return;
    console.error('List whiteboards error:', list.error);
    toast.error(LIST_FAILED_TEXT);
  }, [list.isError, list.error]);
  // A page past the end (its last board deleted, say) gives way to the last page there is.
  useEffect(() => {
    if (!list.data || list.isPlaceholderData) return;
    const clamped = clampedPage(page, list.data.pageInfo.total);
    if (clamped !== null) setPage(clamped);
  }, [list.data, list.isPlaceholderData, page]);
  // Boards edited offline and closed before their push reach the server from here.
  useEffect(() => {
    void pushPendingBoards().catch((error: unknown) => console.error('Whiteboard sync error:', error));
  }, []);

  const create = async () => {
    setCreating(true);
    try {
      const board = await createBoard();
      void client.invalidateQueries({ queryKey: whiteboardKeys.all() });
      navigate(`/panel/whiteboard/${board.id}`);
    } catch (error) {
      console.error('Create whiteboard error:', error);
      toast.error('خطا در ایجاد بوم');
      setCreating(false);
    }
  };
  const refresh = () => client.invalidateQueries({ queryKey: whiteboardKeys.all() });

  const total = list.data?.pageInfo.total ?? 0;
  const items = list.data?.items ?? [];
  const texts = pageTexts(page, total, items.length);
  const previewOf = (board: BoardSummary) => board.thumbnailUrl ?? previews.get(board.id) ?? null;

  return (
    <main className="drive-page" aria-labelledby="whiteboards-heading">
      <header className="drive-header">
        <h1 id="whiteboards-heading">وایت بورد</h1>
        <div className="drive-toolbar">
          <DropdownMenu.Root dir="rtl">
            <DropdownMenu.Trigger asChild>
              <button type="button" className="btn btn-primary" disabled={creating}>
                <Plus size={18} aria-hidden />
                ایجاد بوم
                <ChevronDown size={16} aria-hidden />
              </button>
            </DropdownMenu.Trigger>
            <DropdownMenu.Portal>
              <DropdownMenu.Content className="menu" align="start">
                <DropdownMenu.Item className="menu-item" onSelect={() => void create()}>
                  <FilePlus size={16} aria-hidden />
                  بوم جدید
                </DropdownMenu.Item>
                <DropdownMenu.Item className="menu-item" onSelect={() => setDialog({ kind: 'templates' })}>
                  <LayoutTemplate size={16} aria-hidden />
                  از قالب...
                </DropdownMenu.Item>
              </DropdownMenu.Content>
            </DropdownMenu.Portal>
          </DropdownMenu.Root>
          <ListSearchField label="جستجو در بوم‌ها…" value={typed} onChange={setTyped} />
          <ListViewToggle view={view} labels={VIEW_LABELS} onChange={changeView} />
        </div>
      </header>

      <section className="drive-body" aria-busy={list.isFetching || undefined}>
        {/* An empty page kept from the last search is not this search's answer yet. */}
        {list.isPending || (list.isPlaceholderData && items.length === 0) ? (
          <ListSkeleton view={view} />
        ) : list.isError && !list.data ? (
          <div className="drive-empty" role="alert">
            <p>{LIST_FAILED_TEXT}</p>
            <button type="button" className="btn" onClick={() => void list.refetch()}>
              تلاش مجدد
            </button>
          </div>
        ) : items.length === 0 ? (
          <div className="drive-empty">
            {search.trim() ? (
              <p>نتیجه‌ای برای جستجو پیدا نشد.</p>
            ) : (
              <>
                <p>هنوز بومی ندارید.</p>
                <button type="button" className="btn btn-primary" disabled={creating} onClick={() => void create()}>
                  <Plus size={18} aria-hidden />
                  بوم جدید
                </button>
              </>
            )}
          </div>
        ) : view === 'table' ? (
          <table className="drive-table board-table" aria-label="بوم‌ها">
            <thead>
              <tr>
                <th scope="col">عنوان</th>
                <th scope="col">آخرین تغییر</th>
                <th scope="col">
                  <span className="visually-hidden">کارها</span>
                </th>
              </tr>
            </thead>
            <tbody>
              {items.map((board) => (
                <tr key={board.id} className="drive-row">
                  <td>
                    <Link to={`/panel/whiteboard/${board.id}`}>
                      {previewOf(board) ? <img className="board-thumb" src={previewOf(board)!} alt="" loading="lazy" /> : <PenTool size={20} aria-hidden className="drive-icon" />}
                      <span dir="auto">{board.title || UNTITLED}</span>
                    </Link>
                  </td>
                  <td>{nodeTime(board.updatedAt)}</td>
                  <td>
                    <BoardMenu board={board} onOpen={setDialog} />
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        ) : (
          <ul className="board-grid">
            {items.map((board) => (
              <li key={board.id} className="board-card" data-board-id={board.id}>
                <Link to={`/panel/whiteboard/${board.id}`}>
                  <div className="board-preview">
                    {previewOf(board) ? <img src={previewOf(board)!} alt={`پیش‌نمایش ${board.title || UNTITLED}`} loading="lazy" /> : <PenTool size={32} aria-hidden />}
                  </div>
                  <span className="board-title" dir="auto">
                    {board.title || UNTITLED}
                  </span>
                  <span className="drive-muted">{nodeTime(board.updatedAt)}</span>
                </Link>
                <BoardMenu board={board} onOpen={setDialog} />
              </li>
            ))}
          </ul>
        )}
      </section>

      {total > LIST_PAGE_SIZE && (
        <nav className="drive-pages" aria-label="صفحه‌ها">
          <button type="button" className="btn" disabled={page <= 1} onClick={() => setPage(page - 1)}>
            قبلی
          </button>
          <span>{texts.page}</span>
          <span className="drive-muted">{texts.range}</span>
          <button type="button" className="btn" disabled={page >= pageCount(total)} onClick={() => setPage(page + 1)}>
            بعدی
          </button>
        </nav>
      )}

      {dialog?.kind === 'templates' && <TemplateGallery onClose={() => setDialog(null)} />}
      {dialog?.kind === 'rename' && (
        <RenameDialog
          board={dialog.board}
          heading="تغییر نام بوم"
          placeholder="عنوان"
          onRenamed={(renamed) => {
            client.setQueriesData<{ items: BoardSummary[] }>({ queryKey: whiteboardKeys.all() }, (data) =>
              data?.items
                ? { ...data, items: data.items.map((item) => (item.id === renamed.id ? { ...item, title: renamed.title, updatedAt: renamed.updatedAt } : item)) }
                : data,
            );
          }}
          onClose={() => setDialog(null)}
        />
      )}
      {dialog?.kind === 'delete' && <DeleteBoardDialog board={dialog.board} onDeleted={() => void refresh()} onClose={() => setDialog(null)} />}
    </main>
  );
}

function BoardMenu({ board, onOpen }: { board: BoardSummary; onOpen(dialog: Dialog): void }) {
  return (
    <DropdownMenu.Root dir="rtl">
      <DropdownMenu.Trigger asChild>
        <button type="button" className="btn-icon" aria-label="منو">
          <MoreVertical size={18} aria-hidden />
        </button>
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content className="menu" align="end">
          <DropdownMenu.Item className="menu-item" onSelect={() => onOpen({ kind: 'rename', board })}>
            <Pencil size={16} aria-hidden />
            تغییر نام
          </DropdownMenu.Item>
          <DropdownMenu.Separator className="menu-separator" />
          <DropdownMenu.Item className="menu-item" onSelect={() => onOpen({ kind: 'delete', board })}>
            <Trash2 size={16} aria-hidden />
            حذف
          </DropdownMenu.Item>
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}

function DeleteBoardDialog({ board, onDeleted, onClose }: { board: BoardSummary; onDeleted(): void; onClose(): void }) {
  const [busy, setBusy] = useState(false);
  const confirm = async () => {
    setBusy(true);
    try {
      await deleteBoard(board.id);
      await forgetBoard(board.id);
      toast.success('بوم حذف شد');
      onDeleted();
      onClose();
    } catch (error) {
      console.error('Delete whiteboard error:', error);
      toast.error('خطا در حذف بوم');
      setBusy(false);
    }
  };
  return (
    <ModalDialog
      open
      alert
      onOpenChange={(open) => !open && onClose()}
      title="حذف بوم"
      description={`«${board.title || UNTITLED}» برای همیشه حذف شود؟ این عمل قابل بازگشت نیست.`}
    >
      <DialogActions label="حذف" danger disabled={busy} onConfirm={() => void confirm()} />
    </ModalDialog>
  );
}

function ListSkeleton({ view }: { view: ListView }) {
  return (
    <div role="status" aria-label="در حال بارگذاری" className={view === 'grid' ? 'board-grid' : 'drive-skeleton'}>
      {Array.from({ length: view === 'grid' ? 10 : 8 }, (_, index) => (
        <div key={index} className={view === 'grid' ? 'skeleton board-card-skeleton' : 'skeleton'} />
      ))}
    </div>
  );
}

export default WhiteboardListPage;
