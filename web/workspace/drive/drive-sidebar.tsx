import { useIsFetching, useQuery, useQueryClient } from '@tanstack/react-query';
import { ChevronDown, ChevronLeft, Folder, FolderOpen, HardDrive } from 'lucide-react';
import { useState } from 'react';
import { useLocation, useNavigate, useSearchParams } from 'react-router-dom';
import { useFolderDropTarget } from './drop-target';
import { PAGE_SIZE, percentText, sizeText, usedShare } from './format';
import { CATEGORY_LABELS, NODE_CATEGORIES, ROOT_LABEL, type DriveUsage } from './model';
import { breadcrumbQuery, nodeListQuery, usageQuery } from './queries';
import { useDriveActions, type DriveActions } from './use-drive-actions';
import './drive.css';

/** Folders a tree entry lists: those among the first 100 nodes of its folder. */
export const TREE_PAGE = 100;

const isPageList = (key: readonly unknown[]) =>
  key[0] === '/v1/drive/nodes' && typeof key[1] === 'object' && key[1] !== null && (key[1] as { limit?: number }).limit === PAGE_SIZE;

/** The drive's sidebar: the folder tree and the storage usage. */
export function DriveSidebar() {
  return (
    <div className="drive-sidebar">
      <FolderTree />
      <UsagePanel />
    </div>
  );
}

function FolderTree() {
  const [params] = useSearchParams();
  const { pathname } = useLocation();
  const navigate = useNavigate();
  const actions = useDriveActions();
  const onDrive = pathname === '/panel/files';
  const current = onDrive ? params.get('folderId') || null : null;
  const trail = useQuery(breadcrumbQuery(current));
  const openPath = new Set((trail.data?.nodes ?? []).map((node) => node.id));
  const client = useQueryClient();
  const open = (id: string | null) => {
    // The page's first rows are asked for at the click, not after the page has re-rendered.
    void client.prefetchQuery(nodeListQuery({ page: 1, limit: PAGE_SIZE, parentId: id, search: '' }));
    navigate(id ? `/panel/files?folderId=${encodeURIComponent(id)}` : '/panel/files', { replace: onDrive });
  };
  return (
    <nav className="drive-tree" aria-label="پوشه‌ها">
      <ul role="tree" aria-label="پوشه‌ها">
        <TreeEntry id={null} name={ROOT_LABEL} depth={0} current={current} openPath={openPath} onOpen={open} actions={actions} />
      </ul>
    </nav>
  );
}

function TreeEntry({
  id,
  name,
  depth,
  current,
  openPath,
  onOpen,
  actions,
}: {
  id: string | null;
  name: string;
  depth: number;
  current: string | null;
  openPath: ReadonlySet<string>;
  onOpen(id: string | null): void;
  actions: DriveActions;
}) {
  const onPath = id === null || openPath.has(id);
  // The person's open or close holds while the same folder is open; opening another folder brings
  // the path rule back, so a collapsed entry the new path runs through opens again.
  const [toggled, setToggled] = useState<{ expanded: boolean; at: string | null } | null>(null);
  const expanded = toggled && toggled.at === current ? toggled.expanded : onPath;
  // The tree waits while the page fetches its rows, so the rows come first.
  const pageFetching = useIsFetching({ predicate: (query) => isPageList(query.queryKey) });
  const children = useQuery({ ...nodeListQuery({ page: 1, limit: TREE_PAGE, parentId: id, search: '' }), enabled: expanded && pageFetching === 0 });
  const folders = (children.data?.items ?? []).filter((node) => node.kind === 'folder');
  const target = useFolderDropTarget(id, (payload, folder) => void actions.move(payload, folder));
  const isCurrent = id === current;
  return (
    <li role="treeitem" aria-expanded={expanded} aria-selected={isCurrent} aria-label={name}>
      <div className={`drive-tree-row${isCurrent ? ' current' : ''}${target.over ? ' drop-over' : ''}`} style={{ paddingInlineStart: `${depth * 0.9}rem` }} {...target.props}>
        <button
          type="button"
          className="btn-icon drive-tree-toggle"
          aria-label={expanded ? `بستن ${name}` : `باز کردن ${name}`}
          onClick={() => setToggled({ expanded: !expanded, at: current })}
        >
          {expanded ? <ChevronDown size={14} aria-hidden /> : <ChevronLeft size={14} aria-hidden />}
        </button>
        <button type="button" className="drive-tree-name" aria-current={isCurrent ? 'page' : undefined} onClick={() => onOpen(id)}>
          {id === null ? <HardDrive size={16} aria-hidden /> : expanded ? <FolderOpen size={16} aria-hidden /> : <Folder size={16} aria-hidden />}
          <span dir="auto">{name}</span>
        </button>
      </div>
      {expanded && folders.length > 0 && (
        <ul role="group">
          {folders.map((folder) => (
            <TreeEntry key={folder.id} id={folder.id} name={folder.name} depth={depth + 1} current={current} openPath={openPath} onOpen={onOpen} actions={actions} />
          ))}
        </ul>
      )}
    </li>
  );
}

const RING = 2 * Math.PI * 42;

function UsagePanel() {
  const { data, isPending, isError } = useQuery(usageQuery());
  return (
    <section className="drive-usage" aria-labelledby="drive-usage-heading">
      <h2 id="drive-usage-heading">مصرف فضای ذخیره‌سازی</h2>
      {isPending ? (
        <div className="skeleton" role="status" aria-label="در حال بارگذاری" />
      ) : isError ? (
        <p className="drive-muted">اطلاعات مصرف در دسترس نیست.</p>
      ) : (
        <UsageFigures usage={data} />
      )}
    </section>
  );
}

function UsageFigures({ usage }: { usage: DriveUsage }) {
  const share = usedShare(usage.usedBytes, usage.quotaBytes);
  const parts = NODE_CATEGORIES.map((category) => ({ category, bytes: usage.byCategory[category] ?? 0 })).filter((part) => part.bytes > 0);
  return (
    <>
      <div className="drive-ring" role="img" aria-label={`${percentText(share)}٪ از سهمیه`}>
        <svg viewBox="0 0 100 100" aria-hidden="true">
          <circle cx="50" cy="50" r="42" className="drive-ring-track" />
          <circle cx="50" cy="50" r="42" className="drive-ring-used" strokeDasharray={`${(share / 100) * RING} ${RING}`} />
        </svg>
        <span className="drive-ring-text">
          <strong>{percentText(share)}٪</strong>
          <small>از سهمیه</small>
        </span>
      </div>
      <p className="drive-usage-sizes" data-testid="drive-usage-sizes">
        {sizeText(usage.usedBytes)} از {sizeText(usage.quotaBytes)}
      </p>
      {usage.usedBytes === 0 ? (
        <p className="drive-muted">هنوز فایلی ثبت نشده است.</p>
      ) : (
        <>
          <div className="drive-usage-bar" role="list" aria-label="مصرف به تفکیک نوع">
            {parts.map(({ category, bytes }) => {
              const title = `${CATEGORY_LABELS[category]}: ${percentText((bytes / usage.usedBytes) * 100)}٪ از مصرف کل، ${sizeText(bytes)}`;
              return <span key={category} role="listitem" className={`drive-usage-part ${category}`} style={{ flexGrow: bytes }} title={title} aria-label={title} />;
            })}
          </div>
          <ul className="drive-usage-legend">
            {parts.map(({ category, bytes }) => (
              <li key={category}>
                <span className={`drive-usage-swatch ${category}`} aria-hidden="true" />
                {CATEGORY_LABELS[category]}
                <span className="drive-muted">{sizeText(bytes)}</span>
              </li>
            ))}
          </ul>
        </>
      )}
    </>
  );
}

export const Component = DriveSidebar;
export default DriveSidebar;
