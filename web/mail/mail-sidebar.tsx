import { useQuery } from '@tanstack/react-query';
import { Archive, FilePen, Inbox, PenSquare, Send, Trash2, type LucideIcon } from 'lucide-react';
import { Link, useLocation } from 'react-router-dom';
import { MAILBOXES, type Mailbox } from './api';
import { MAILBOX_LABELS, mailboxOf, persianNumber } from './model';
import { countsQuery } from './queries';
import './mail.css';

const ICONS: Record<Mailbox, LucideIcon> = { inbox: Inbox, draft: FilePen, sent: Send, archived: Archive, deleted: Trash2 };

/** The mail module's side bar: "ایجاد پیام" and the five mailboxes, inbox and drafts with their counts. */
export function MailSidebar() {
  const { pathname, search } = useLocation();
  const counts = useQuery(countsQuery());
  const current = pathname.startsWith('/panel/messages') ? mailboxOf(new URLSearchParams(search).get('type')) : null;
  const badge = (mailbox: Mailbox) => {
    const value = mailbox === 'inbox' ? counts.data?.unread : mailbox === 'draft' ? counts.data?.drafts : undefined;
    return value && value > 0 ? value : null;
  };
  return (
    <nav className="mail-nav" aria-label="صندوق‌های پیام">
      <Link className="btn btn-primary btn-block" to="/panel/compose">
        <PenSquare size={18} aria-hidden />
        ایجاد پیام
      </Link>
      <ul>
        {MAILBOXES.map((mailbox) => {
          const Icon = ICONS[mailbox];
          const count = badge(mailbox);
          return (
            <li key={mailbox}>
              <Link
                className="mail-nav-item"
                to={`/panel/messages?type=${mailbox}`}
                aria-current={current === mailbox ? 'page' : undefined}
              >
                <Icon size={18} aria-hidden />
                <span>{MAILBOX_LABELS[mailbox]}</span>
                {count !== null && (
                  <span className="mail-badge" aria-label={`${persianNumber(count)} ${mailbox === 'inbox' ? 'پیام خوانده نشده' : 'پیش‌نویس'}`}>
                    {persianNumber(count)}
                  </span>
                )}
              </Link>
            </li>
          );
        })}
      </ul>
    </nav>
  );
}

export default MailSidebar;
