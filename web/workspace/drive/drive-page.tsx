import { keepPreviousData, useQuery } from '@tanstack/react-query';
import { ArrowUp, FolderPlus, Globe, Upload } from 'lucide-react';
import { lazy, Suspense, useEffect, useRef, useState, type DragEvent } from 'react';
import { useNavigate, useSearchParams } from 'react-router-dom';
import { toast } from 'sonner';
import { apiErrorMessage } from '../../core/api/api-error';
import { loadMediaViewer, loadPdfViewer, type ViewerItem } from '../../core/viewers';
import { ListSearchField, ListViewToggle, useStoredListView } from '../list-tools';
import { downloadAddress } from './api';
import { sendToMail } from './send-to-mail';
import { carriesOsFiles } from './drag';
import { useFolderDropTarget } from './drop-target';
import { clampedPage, PAGE_SIZE, pageCount, pageTexts } from './format';
import { ROOT_LABEL, type DriveNode } from './model';
import { DeleteDialog, ImportDialog, NameDialog, ShareLinkDialog, type DriveDialog } from './node-dialogs';
import { NodeList, type NodeCommand } from './node-list';
import { breadcrumbQuery, nodeListQuery } from './queries';
import { UploadPanel } from './upload-panel';
import { uploadQueue } from './upload-queue';
import { useDriveActions, type DriveActions } from './use-drive-actions';
import './drive.css';

const MediaViewer = lazy(loadMediaViewer);
const PdfViewer = lazy(loadPdfViewer);
const SendToChatDialog = lazy(() => import('./send-to-chat-dialog').then((module) => ({ default: module.SendToChatDialog })));

export const VIEW_KEY = 'drive-file-manager-view-v1';
const VIEW_LABELS = { group: 'نمایش', table: 'نمایش جدولی', grid: 'نمایش شبکه‌ای' };

type Viewing = { kind: 'pdf'; node: DriveNode; url: string } | { kind: 'pictures'; items: ViewerItem[]; start: number };

const isPdf = (node: DriveNode) => node.category === 'pdf' || node.mimeType === 'application/pdf';

/** The drive page ("فضای من"): one folder at a time, its uploads, moves, and every node's actions. */
export function DrivePage() {
  const [params, setParams] = useSearchParams();
  const folderId = params.get('folderId') || null;
  const [view, changeView] = useStoredListView(VIEW_KEY);
  // Page and search belong to the folder: another folder (from here, the tree or the address) starts afresh.
  const [place, setPlace] = useState({ folderId, page: 1, search: '' });
  if (place.folderId !== folderId) setPlace({ folderId, page: 1, search: '' });
  const page = place.folderId === folderId ? place.page : 1;
  const search = place.folderId === folderId ? place.search : '';
  const setPage = (next: number) => setPlace((current) => ({ ...current, page: next }));
  const setSearch = (next: string) => setPlace((current) => ({ ...current, search: next, page: 1 }));
  const [dialog, setDialog] = useState<DriveDialog | null>(null);
  const [viewing, setViewing] = useState<Viewing | null>(null);
  const [dropping, setDropping] = useState(false);
  const fileInput = useRef<HTMLInputElement>(null);
  const actions = useDriveActions();
  const navigate = useNavigate();

  const list = useQuery({ ...nodeListQuery({ page, limit: PAGE_SIZE, parentId: folderId, search }), placeholderData: keepPreviousData });
  const trail = useQuery(breadcrumbQuery(folderId));
  const crumbs = folderId ? (trail.data?.nodes ?? []) : [];

  // A page past the end (its last row deleted, say) gives way to the last page there is.
  useEffect(() => {
    if (!list.data || list.isPlaceholderData) return;
    const clamped = clampedPage(page, list.data.pageInfo.total);
    if (clamped !== null) setPage(clamped);
    else if (list.data.pageInfo.total === 0 && page > 1) setPage(1);
  }, [list.data, list.isPlaceholderData, page]);

  const openFolder = (id: string | null) => {
    setParams(id ? { folderId: id } : {}, { replace: true });
  };
  const goUp = () => openFolder(crumbs.length >= 2 ? crumbs[crumbs.length - 2]!.id : null);
  const enqueue = (files: readonly File[]) => uploadQueue.enqueue(files, folderId);

  const open = async (node: DriveNode) => {
    if (node.kind === 'folder') return openFolder(node.id);
    if (node.category === 'image' && node.previewUrl) {
      const pictures = (list.data?.items ?? []).filter((entry) => entry.category === 'image' && entry.previewUrl);
      const items = pictures.map<ViewerItem>((entry) => ({ id: entry.id, kind: 'image', url: entry.previewUrl!, name: entry.name }));
      return setViewing({ kind: 'pictures', items, start: pictures.findIndex((entry) => entry.id === node.id) });
    }
    if (isPdf(node)) {
      try {
        const { url } = await downloadAddress(node.id);
        return setViewing({ kind: 'pdf', node, url });
      } catch (error) {
        return void toast.error(apiErrorMessage(error));
      }
    }
    // Other files are not opened (nor downloaded) by a click; downloading is in their menu.
  };
  const command = (node: DriveNode, which: NodeCommand) => {
    if (which === 'open') return void open(node);
    if (which === 'download') return void actions.download(node);
    if (which === 'send-to-mail') return void sendToMail(node, navigate);
    setDialog({ kind: which, node } as DriveDialog);
  };

  const dropProps = {
    onDragOver: (event: DragEvent) => {
      if (!carriesOsFiles(event.dataTransfer)) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = 'copy';
      setDropping(true);
    },
    onDragLeave: (event: DragEvent) => {
      if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setDropping(false);
    },
    onDrop: (event: DragEvent) => {
      setDropping(false);
      if (!carriesOsFiles(event.dataTransfer)) return;
      event.preventDefault();
      enqueue(Array.from(event.dataTransfer.files));
    },
  };

  const total = list.data?.pageInfo.total ?? 0;
  const items = list.data?.items ?? [];
  const texts = pageTexts(page, total, items.length);

  return (
    <main className={`drive-page${dropping ? ' drop-files' : ''}`} aria-labelledby="drive-heading" {...dropProps}>
      <header className="drive-header">
        <h1 id="drive-heading">{ROOT_LABEL}</h1>
        <div className="drive-toolbar">
          <button type="button" className="btn btn-primary" onClick={() => fileInput.current?.click()}>
            <Upload size={18} aria-hidden />
            بارگذاری فایل
          </button>
          <button type="button" className="btn" onClick={() => setDialog({ kind: 'create-folder' })}>
            <FolderPlus size={18} aria-hidden />
            پوشه جدید
          </button>
          <button type="button" className="btn" onClick={() => setDialog({ kind: 'import' })}>
            <Globe size={18} aria-hidden />
            دریافت از آدرس
          </button>
          <ListSearchField label="جستجو در این پوشه" value={search} onChange={setSearch} />
          <ListViewToggle view={view} labels={VIEW_LABELS} onChange={changeView} />
        </div>
        <input
          ref={fileInput}
          type="file"
          multiple
          hidden
          aria-label="انتخاب فایل برای بارگذاری"
          onChange={(event) => {
            enqueue(Array.from(event.target.files ?? []));
            event.target.value = '';
          }}
        />
      </header>

      <Breadcrumb crumbs={crumbs} onOpen={openFolder} onUp={goUp} actions={actions} />

      <section className="drive-body" aria-busy={list.isFetching || undefined}>
        {/* An empty page kept from the last search is not this search's answer yet. */}
        {list.isPending || (list.isPlaceholderData && items.length === 0) ? (
          <ListSkeleton />
        ) : list.isError && !list.data ? (
          <div className="drive-empty" role="alert">
            <p>بارگذاری فهرست ممکن نشد.</p>
            <p className="drive-muted">{apiErrorMessage(list.error)}</p>
            <button type="button" className="btn" onClick={() => void list.refetch()}>
              تلاش مجدد
            </button>
          </div>
        ) : items.length === 0 ? (
          <div className="drive-empty">
            {search.trim() ? (
              <p>چیزی با این نام در این پوشه پیدا نشد.</p>
            ) : (
              <>
                <p>این پوشه خالی است.</p>
                <p className="drive-muted">فایل‌ها را اینجا رها کنید یا «بارگذاری فایل» را بزنید.</p>
              </>
            )}
          </div>
        ) : (
          <NodeList nodes={items} view={view} onCommand={command} onMove={(payload, target) => void actions.move(payload, target)} />
        )}
      </section>

      {total > 0 && (
        <nav className="drive-pages" aria-label="صفحه‌ها">
          <button type="button" className="btn" disabled={page <= 1} onClick={() => setPage(page - 1)}>
            صفحه قبل
          </button>
          <span>{texts.page}</span>
          <span className="drive-muted">{texts.range}</span>
          <button type="button" className="btn" disabled={page >= pageCount(total)} onClick={() => setPage(page + 1)}>
            صفحه بعد
          </button>
        </nav>
      )}

      <UploadPanel />
      {dropping && (
        <div className="drive-drop-hint" aria-hidden="true">
          فایل‌ها را رها کنید تا در این پوشه بارگذاری شوند
        </div>
      )}

      {dialog && <DialogFor dialog={dialog} folderId={folderId} actions={actions} enqueue={enqueue} onClose={() => setDialog(null)} />}
      {viewing && (
        <Suspense fallback={null}>
          {viewing.kind === 'pdf' ? (
            <PdfViewer url={viewing.url} name={viewing.node.name} onClose={() => setViewing(null)} onDownload={() => void actions.download(viewing.node)} />
          ) : (
            <MediaViewer
              items={viewing.items}
              startIndex={viewing.start}
              onClose={() => setViewing(null)}
              onDownload={(item) => {
                const node = items.find((entry) => entry.id === item.id);
                if (node) void actions.download(node);
              }}
            />
          )}
        </Suspense>
      )}
    </main>
  );
}

function Breadcrumb({ crumbs, onOpen, onUp, actions }: { crumbs: readonly DriveNode[]; onOpen(id: string | null): void; onUp(): void; actions: DriveActions }) {
  const root = useFolderDropTarget(null, (payload, target) => void actions.move(payload, target));
  return (
    <nav className="drive-trail drive-breadcrumb" aria-label="مسیر پوشه">
      {crumbs.length > 0 && (
        <button type="button" className="btn btn-small" onClick={onUp}>
          <ArrowUp size={16} aria-hidden />
          یک سطح بالا
        </button>
      )}
      <ol>
        <li className={root.over ? 'drop-over' : undefined} {...root.props}>
          <button type="button" className="btn-link" aria-current={crumbs.length === 0 ? 'location' : undefined} onClick={() => onOpen(null)}>
            {ROOT_LABEL}
          </button>
        </li>
        {crumbs.map((crumb, index) => (
          <Crumb key={crumb.id} crumb={crumb} last={index === crumbs.length - 1} onOpen={onOpen} actions={actions} />
        ))}
      </ol>
    </nav>
  );
}

function Crumb({ crumb, last, onOpen, actions }: { crumb: DriveNode; last: boolean; onOpen(id: string): void; actions: DriveActions }) {
  const target = useFolderDropTarget(crumb.id, (payload, folder) => void actions.move(payload, folder));
  return (
    <li className={target.over ? 'drop-over' : undefined} {...target.props}>
      <span aria-hidden="true">/</span>
      <button type="button" className="btn-link" dir="auto" aria-current={last ? 'location' : undefined} onClick={() => onOpen(crumb.id)}>
        {crumb.name}
      </button>
    </li>
  );
}

function ListSkeleton() {
  return (
    <div role="status" aria-label="در حال بارگذاری" className="drive-skeleton">
      {Array.from({ length: 6 }, (_, index) => (
        <div key={index} className="skeleton" style={{ width: `${90 - index * 7}%` }} />
      ))}
    </div>
  );
}

function DialogFor({
  dialog,
  folderId,
  actions,
  enqueue,
  onClose,
}: {
  dialog: DriveDialog;
  folderId: string | null;
  actions: DriveActions;
  enqueue(files: readonly File[]): void;
  onClose(): void;
}) {
  switch (dialog.kind) {
    case 'create-folder':
      return <NameDialog title="پوشه جدید" initial="" confirm="ساختن" onSubmit={(name) => actions.createFolder(folderId, name)} onClose={onClose} />;
    case 'rename':
      return <NameDialog title="تغییر نام" initial={dialog.node.name} confirm="ذخیره" onSubmit={(name) => actions.rename(dialog.node, name)} onClose={onClose} />;
    case 'delete':
      return <DeleteDialog node={dialog.node} actions={actions} onClose={onClose} />;
    case 'share-link':
      return <ShareLinkDialog node={dialog.node} onClose={onClose} />;
    case 'import':
      return <ImportDialog onImported={(file) => enqueue([file])} onClose={onClose} />;
    case 'send-to-chat':
      return (
        <Suspense fallback={null}>
          <SendToChatDialog node={dialog.node} onClose={onClose} />
        </Suspense>
      );
  }
}

export const Component = DrivePage;
export default DrivePage;
