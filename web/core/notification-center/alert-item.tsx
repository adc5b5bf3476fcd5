import { EmojiText } from '../emoji';
import type { Alert } from './api';
import { badgeFor, displayTitle } from './alert-texts';
import { relativeTime, sharedDateText } from './alert-time';

/** One alert in the list: badge, title, age, excerpt and whether it was read. */
export function AlertItem({ alert, now, onChoose }: { alert: Alert; now: Date; onChoose(): void }) {
  const badge = badgeFor(alert.kind);
  const unread = alert.readAt === null;
  const excerpt =
    alert.excerpt && alert.kind === 'calendar.event.shared' ? sharedDateText(alert.excerpt) : alert.excerpt;
  return (
    <button type="button" className={`notification-alert ${unread ? 'unread' : ''}`} onClick={onChoose}>
      <span className={`notification-badge kind-${badge.kind.replace(/\./g, '-')}`}>{badge.label}</span>
      <strong>{displayTitle(alert.kind, alert.title)}</strong>
      <time dateTime={alert.createdAt}>{relativeTime(new Date(alert.createdAt), now)}</time>
      {excerpt && (
        <span className="notification-excerpt">
          <EmojiText text={excerpt} size={16} />
        </span>
      )}
      {unread && <span className="notification-dot" aria-hidden />}
      <span className="visually-hidden">{unread ? 'خوانده‌نشده' : 'خوانده‌شده'}</span>
    </button>
  );
}
