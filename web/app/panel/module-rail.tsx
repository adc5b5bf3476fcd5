import {
  Bot,
  CalendarDays,
  FolderOpen,
  Highlighter,
  Mail,
  MessageCircle,
  PanelLeftClose,
  PanelLeftOpen,
  PanelRightClose,
  PanelRightOpen,
  PenTool,
  StickyNote,
} from 'lucide-react';
import { useLayoutEffect, useRef, useState, type ComponentType } from 'react';
import { useLocation, useNavigate } from 'react-router-dom';
import { readItem, writeItem } from '../../core/config/local-store';
import { persianNumber } from '../../core/format/persian-number';
import { NotificationBell } from '../../core/notification-center';
import { RAIL_DENSITY_KEY } from '../../core/config/storage-keys';
import { UserMenu } from '../user-menu/user-menu';
import { currentModule, WORKSPACE_MODULES, type WorkspaceModule } from '../workspace-modules';
import { useTotalUnread } from '../../chat/ui/unread-title';
import { useUploadsBusy } from '../../workspace/drive/upload-runner';
import { useMailUnread } from './mail-unread';

export type RailDensity = 'expanded' | 'compact';

export function readRailDensity(): RailDensity {
  return readItem(RAIL_DENSITY_KEY) === 'compact' ? 'compact' : 'expanded';
}

const ICONS: Record<WorkspaceModule['key'], ComponentType<{ size?: number; 'aria-hidden'?: boolean }>> = {
  chat: MessageCircle,
  messages: Mail,
  highlights: Highlighter,
  calendar: CalendarDays,
  'sticky-note': StickyNote,
  whiteboard: PenTool,
  files: FolderOpen,
  assistant: Bot,
};

/** The fixed module rail on the right, with the user menu at its foot. */
export function ModuleRail({
  onNavigate,
  sidebar,
}: {
  onNavigate?: () => void;
  /** The module sidebar's collapse switch, when the current module has a sidebar. */
  sidebar?: { collapsed: boolean; toggle: () => void };
}) {
  const { pathname } = useLocation();
  const navigate = useNavigate();
  const [density, setDensity] = useState<RailDensity>(readRailDensity);
  const rail = useRef<HTMLElement>(null);
  const mailUnread = useMailUnread();
  const chatUnread = useTotalUnread();
  const uploading = useUploadsBusy();
  const current = currentModule(pathname);

  useLayoutEffect(() => {
    const width = density === 'compact' ? '4rem' : `${rail.current?.offsetWidth ?? 0}px`;
    document.documentElement.style.setProperty('--rail-width', width);
  }, [density]);

  const toggle = () => {
    const next: RailDensity = density === 'expanded' ? 'compact' : 'expanded';
    writeItem(RAIL_DENSITY_KEY, next);
    setDensity(next);
  };

  const counts: Partial<Record<WorkspaceModule['key'], number | null | undefined>> = { chat: chatUnread, messages: mailUnread };
  const badge = (key: WorkspaceModule['key']) => counts[key] || null;

  return (
    <aside className={`rail ${density === 'compact' ? 'compact' : ''}`} ref={rail}>
      <h2 id="rail-heading">دسترسی سریع</h2>
      <nav aria-labelledby="rail-heading">
        {WORKSPACE_MODULES.map((module) => {
          const Icon = ICONS[module.key];
          const count = badge(module.key);
          return (
            <button
              key={module.key}
              type="button"
              className="rail-item"
              aria-current={current?.key === module.key ? 'page' : undefined}
              aria-label={density === 'compact' ? module.label : undefined}
              title={module.label}
              onClick={() => {
                navigate(module.path);
                onNavigate?.();
              }}
            >
              <Icon size={20} aria-hidden />
              <span className="label">{module.label}</span>
              {count !== null && <span className="badge">{persianNumber(count)}</span>}
              {module.key === 'files' && uploading && (
                <span className="rail-busy" role="status" aria-label="در حال بارگذاری فایل" />
              )}
            </button>
          );
        })}
      </nav>
      <div className="rail-footer">
        {sidebar && (
          <button type="button" className="rail-item" onClick={sidebar.toggle} aria-expanded={!sidebar.collapsed} title={sidebar.collapsed ? 'نمایش نوار کناری' : 'بستن نوار کناری'}>
            {sidebar.collapsed ? <PanelLeftOpen size={20} aria-hidden /> : <PanelLeftClose size={20} aria-hidden />}
            <span className="label">{sidebar.collapsed ? 'نمایش نوار کناری' : 'بستن نوار کناری'}</span>
            {density === 'compact' && <span className="visually-hidden">{sidebar.collapsed ? 'نمایش نوار کناری' : 'بستن نوار کناری'}</span>}
          </button>
        )}
        <button type="button" className="rail-item" onClick={toggle}>
          {density === 'expanded' ? <PanelRightClose size={20} aria-hidden /> : <PanelRightOpen size={20} aria-hidden />}
          <span className="label">{density === 'expanded' ? 'فشرده' : 'گسترده'}</span>
          {density === 'compact' && <span className="visually-hidden">گسترده</span>}
        </button>
        <NotificationBell />
        <UserMenu />
      </div>
    </aside>
  );
}
