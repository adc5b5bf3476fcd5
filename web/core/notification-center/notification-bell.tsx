import { useQuery, useQueryClient } from '@tanstack/react-query';
import { Bell } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { toast } from 'sonner';
import { getRuntimeConfig } from '../config/runtime-config';
import { getActiveId } from '../profiles/profile-store';
import { useAuth } from '../session/auth-provider';
import { routeForTarget } from '../shell/notification-targets';
import type { Alert } from './api';
import { notificationAccount, type NotificationAccount } from './account-scope';
import { badgeCount, persianNumber } from './alert-time';
import { AlertItem } from './alert-item';
import { alertListQuery, alertSummaryQuery } from './queries';
import { markEveryRead, markOneRead } from './read-marking';
import './notification-center.css';

const LIST_FAILED = 'خطا در دریافت اعلان‌ها';

function AlertPopover({ account, unread, onClose }: { account: NotificationAccount; unread: number; onClose(): void }) {
  const client = useQueryClient();
  const navigate = useNavigate();
  const list = useQuery(alertListQuery(account));

  useEffect(() => {
    if (list.isError) toast.error(LIST_FAILED);
  }, [list.isError, list.errorUpdatedAt]);

  const choose = (alert: Alert) => {
    onClose();
    if (alert.readAt === null) void markOneRead({ client, account }, alert.id);
    if (alert.target.type === 'alert-list') return;
    let route: string;
    try {
      route = routeForTarget(alert.target);
    } catch {
      return;
    }
    navigate(route);
  };

  const alerts = list.data?.items ?? [];
  return (
    <div className="notification-popover" role="dialog" aria-labelledby="notification-heading">
      <header>
        <h2 id="notification-heading">اعلان‌ها</h2>
        <button type="button" className="btn" disabled={unread === 0} onClick={() => void markEveryRead({ client, account })}>
          خواندن همه
        </button>
      </header>
      {list.isPending ? (
        <p role="status">در حال بارگذاری اعلان‌ها</p>
      ) : alerts.length === 0 ? (
        <div className="notification-empty">
          <p>اعلانی وجود ندارد</p>
          <p>وقتی پیام جدید یا پاسخ دریافت کنید، اینجا نمایش داده می‌شود.</p>
        </div>
      ) : (
        <ul>
          {alerts.map((alert) => (
            <li key={alert.id}>
              <AlertItem alert={alert} now={new Date()} onChoose={() => choose(alert)} />
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

function AccountBell({ account }: { account: NotificationAccount }) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const summary = useQuery(alertSummaryQuery(account));
  const unread = summary.data?.unreadAlerts ?? 0;

  useEffect(() => {
    if (!open) return;
    const closeOutside = (event: PointerEvent) => {
      if (!root.current?.contains(event.target as Node)) setOpen(false);
    };
    const closeOnEscape = (event: KeyboardEvent) => {
      if (event.key === 'Escape') setOpen(false);
    };
    document.addEventListener('pointerdown', closeOutside);
    document.addEventListener('keydown', closeOnEscape);
    return () => {
      document.removeEventListener('pointerdown', closeOutside);
      document.removeEventListener('keydown', closeOnEscape);
    };
  }, [open]);

  return (
    <div className="notification-bell" ref={root}>
      <button
        type="button"
        className="rail-item"
        aria-label="اعلان‌ها"
        aria-expanded={open}
        title="اعلان‌ها"
        onClick={() => setOpen((value) => !value)}
      >
        <Bell size={20} aria-hidden />
        <span className="label" aria-hidden>
          اعلان‌ها
        </span>
      </button>
      {unread > 0 && (
        <span className="notification-count" role="status" aria-label={`تعداد اعلان‌های خوانده‌نشده: ${persianNumber(unread)}`}>
          {badgeCount(unread)}
        </span>
      )}
      {open && <AlertPopover account={account} unread={unread} onClose={() => setOpen(false)} />}
    </div>
  );
}

/** The bell next to the user menu: the unread alert count and, when opened, the alert list. */
export function NotificationBell() {
  const { user } = useAuth();
  if (!user?.id) return null;
  const account = notificationAccount(user.id, getActiveId(), getRuntimeConfig().apiBaseUrl);
  return <AccountBell key={JSON.stringify(account)} account={account} />;
}
