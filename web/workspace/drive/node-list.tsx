import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import { Download, FileText, Folder, Image as ImageIcon, Link2, Mail, MoreVertical, Pencil, Send, Trash2 } from 'lucide-react';
import { useEffect, useRef, useState, type ReactNode } from 'react';
import type { DragPayload } from './drag';
import { startNodeDrag } from './drag';
import { useFolderDropTarget } from './drop-target';
import { nodeTime, nodeTypeText, sizeText } from './format';
import type { DriveNode } from './model';

export type NodeCommand = 'open' | 'download' | 'rename' | 'delete' | 'share-link' | 'send-to-chat' | 'send-to-mail';

export interface NodeListProps {
  nodes: readonly DriveNode[];
  view: 'table' | 'grid';
  onCommand(node: DriveNode, command: NodeCommand): void;
  onMove(payload: DragPayload, folderId: string | null): void;
}

/** The clock the relative times follow: a fresh "now" each minute. */
function useMinuteClock(): Date {
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    const timer = window.setInterval(() => setNow(new Date()), 60_000);
    return () => window.clearInterval(timer);
  }, []);
  return now;
}

export function NodeIcon({ node, size = 20 }: { node: DriveNode; size?: number }) {
  if (node.kind === 'folder') return <Folder size={size} aria-hidden className="drive-icon folder" />;
  if (node.category === 'image') return <ImageIcon size={size} aria-hidden className="drive-icon image" />;
  return <FileText size={size} aria-hidden className={`drive-icon ${node.category}`} />;
}

/**
 * A node's actions. The menu itself is made on first use: a page of rows paints sooner with
 * plain buttons than with thirty menus set up in advance.
 */
function NodeMenu({ node, onCommand }: { node: DriveNode; onCommand: NodeListProps['onCommand'] }) {
  const [armed, setArmed] = useState<'pointer' | 'keyboard' | null>(null);
  const keyboardFocused = useRef(false);
  const label = `کارهای ${node.name}`;
  if (!armed) {
    const arm = (event: React.SyntheticEvent, via: 'pointer' | 'keyboard') => {
      event.preventDefault();
      setArmed(via);
    };
    return (
      <button
        type="button"
        className="btn-icon"
        aria-label={label}
        aria-haspopup="menu"
        aria-expanded={false}
        onPointerDown={(event) => event.button === 0 && arm(event, 'pointer')}
        onKeyDown={(event) => (event.key === 'Enter' || event.key === ' ' || event.key === 'ArrowDown') && arm(event, 'keyboard')}
      >
        <MoreVertical size={18} aria-hidden />
      </button>
    );
  }
  const item = (command: NodeCommand, text: string, icon: ReactNode) => (
    <DropdownMenu.Item className="menu-item" onSelect={() => onCommand(node, command)}>
      {icon}
      {text}
    </DropdownMenu.Item>
  );
  return (
    <DropdownMenu.Root dir="rtl" defaultOpen>
      <DropdownMenu.Trigger asChild>
        <button type="button" className="btn-icon" aria-label={label}>
          <MoreVertical size={18} aria-hidden />
        </button>
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content
          className="menu"
          align="end"
          ref={(element) => {
            // Opened from the keyboard, the first action takes the focus, as a menu button's would.
            if (!element || armed !== 'keyboard' || keyboardFocused.current) return;
            keyboardFocused.current = true;
            requestAnimationFrame(() => element.querySelector<HTMLElement>('[role=menuitem]')?.focus());
          }}
        >
          {node.kind === 'file' && item('download', 'دانلود', <Download size={16} aria-hidden />)}
          {node.kind === 'file' && item('share-link', 'لینک یک‌بارمصرف', <Link2 size={16} aria-hidden />)}
          {node.kind === 'file' && item('send-to-chat', 'فرستادن به گفتگو', <Send size={16} aria-hidden />)}
          {node.kind === 'file' && item('send-to-mail', 'ارسال با ایمیل', <Mail size={16} aria-hidden />)}
          {item('rename', 'تغییر نام', <Pencil size={16} aria-hidden />)}
          <DropdownMenu.Separator className="menu-separator" />
          {item('delete', 'حذف', <Trash2 size={16} aria-hidden />)}
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}

/** One node as a table row or a grid tile: files drag, folders take drops. */
function NodeEntry({ node, view, now, onCommand, onMove }: Omit<NodeListProps, 'nodes'> & { node: DriveNode; now: Date }) {
  const target = useFolderDropTarget(node.id, onMove);
  const isFolder = node.kind === 'folder';
  const common = {
    className: `${view === 'table' ? 'drive-row' : 'drive-tile'}${target.over ? ' drop-over' : ''}`,
    draggable: !isFolder,
    'data-node-id': node.id,
    onDragStart: isFolder ? undefined : (event: React.DragEvent) => startNodeDrag(event.dataTransfer, node),
    onDragEnd: target.clear,
    ...(isFolder ? target.props : {}),
  };
  const name = (
    <button type="button" className="drive-name" onClick={() => onCommand(node, 'open')} title={node.name}>
      <NodeIcon node={node} size={view === 'grid' ? 36 : 20} />
      <span dir="auto">{node.name}</span>
    </button>
  );
  const size = isFolder ? '—' : sizeText(node.sizeBytes);
  if (view === 'grid') {
    return (
      <li {...common}>
        {node.category === 'image' && node.previewUrl ? (
          <button type="button" className="drive-tile-preview" onClick={() => onCommand(node, 'open')} aria-label={node.name}>
            <img src={node.previewUrl} alt="" loading="lazy" />
          </button>
        ) : null}
        {name}
        <span className="drive-tile-meta">
          {size} · {nodeTime(node.updatedAt, now)}
        </span>
        <NodeMenu node={node} onCommand={onCommand} />
      </li>
    );
  }
  return (
    <tr {...common}>
      <td>{name}</td>
      <td>{nodeTypeText(node)}</td>
      <td className="drive-size">{size}</td>
      <td>{nodeTime(node.updatedAt, now)}</td>
      <td>
        <NodeMenu node={node} onCommand={onCommand} />
      </td>
    </tr>
  );
}

/** A page of nodes as a table (name, type, size, last change) or a grid of tiles. */
export function NodeList({ nodes, view, onCommand, onMove }: NodeListProps) {
  const now = useMinuteClock();
  const entries = nodes.map((node) => <NodeEntry key={node.id} node={node} view={view} now={now} onCommand={onCommand} onMove={onMove} />);
  if (view === 'grid') return <ul className="drive-grid" aria-label="فایل‌ها و پوشه‌ها">{entries}</ul>;
  return (
    <table className="drive-table" aria-label="فایل‌ها و پوشه‌ها">
      <thead>
        <tr>
          <th scope="col">نام</th>
          <th scope="col">نوع</th>
          <th scope="col">حجم</th>
          <th scope="col">آخرین تغییر</th>
          <th scope="col">
            <span className="visually-hidden">کارها</span>
          </th>
        </tr>
      </thead>
      <tbody>{entries}</tbody>
    </table>
  );
}
