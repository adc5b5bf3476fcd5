import * as Dialog from '@radix-ui/react-dialog';
import { DialogHead } from './dialog-head';
import { queryOptions, useQuery } from '@tanstack/react-query';

import { listMessageViews, type MessageView } from './api';
import { failureMessage, headerDateText } from './model';
import { PersonAvatar } from './person-avatar';
import { mailKeys } from './queries';

export const MOST_VIEW_PAGES = 20;

/** Every view of a message, 100 a page, at most 20 pages, until the server says there is no more. */
export async function fetchAllViews(id: string, signal?: AbortSignal): Promise<MessageView[]> {
  const views: MessageView[] = [];
  let cursor: string | null = null;
  for (let page = 0; page < MOST_VIEW_PAGES; page += 1) {
    const answer = await listMessageViews(id, cursor, undefined, signal);
    views.push(...answer.items);
    if (!answer.pageInfo.hasMore || !answer.pageInfo.nextCursor) break;
    cursor = answer.pageInfo.nextCursor;
  }
  return views;
}

export const viewsQuery = (id: string) => queryOptions({ queryKey: mailKeys.views(id), queryFn: ({ signal }) => fetchAllViews(id, signal), staleTime: 0 });

const when = (at: string) => {
  const date = new Date(at);
  return Number.isNaN(date.getTime()) ? '—' : headerDateText(date);
};

/** "بازدید کنندگان": who opened the message, first and last time. A failed fetch says so and offers a retry. */
export function ViewersDialog({ messageId, open, onOpenChange }: { messageId: string; open: boolean; onOpenChange(open: boolean): void }) {
  const views = useQuery({ ...viewsQuery(messageId), enabled: open });
  let rows: React.ReactNode;
  if (views.isPending)
    rows = Array.from({ length: 3 }, (_, index) => (
      <tr key={index} aria-hidden="true">
        {[0, 1, 2].map((cell) => (
          <td key={cell}>
            <div className="skeleton" />
          </td>
        ))}
      </tr>
    ));
  else if (views.isError)
    rows = (
      <tr>
        <td colSpan={3}>
          <div className="mail-inline-error" role="alert">
            <span>{failureMessage(views.error, 'خطا در دریافت بازدید کنندگان')}</span>
            <button type="button" className="btn" onClick={() => void views.refetch()}>
              تلاش مجدد
            </button>
          </div>
        </td>
      </tr>
    );
  else if (views.data.length === 0)
    rows = (
      <tr>
        <td colSpan={3} className="mail-muted">
          هیچ بازدیدی ثبت نشده است
        </td>
      </tr>
    );
  else
    rows = views.data.map((view) => {
      const name = view.user?.fullName?.trim() || 'کاربر ناشناس';
      return (
        <tr key={view.id}>
          <td>
            <span className="mail-person">
              <PersonAvatar id={view.user?.id ?? view.id} name={name} url={view.user?.avatarUrl ?? null} size={24} />
              {name}
            </span>
          </td>
          <td>{when(view.firstViewedAt)}</td>
          <td>{when(view.lastViewedAt)}</td>
        </tr>
      );
    });
  return (
    <Dialog.Root open={open} onOpenChange={onOpenChange}>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay" />
        <Dialog.Content className="dialog-content mail-viewers" dir="rtl">
          <DialogHead title="بازدید کنندگان" />
          <Dialog.Description>لیست افرادی که این پیام را بازدید کرده‌اند</Dialog.Description>
          <table className="mail-table">
            <thead>
              <tr>
                <th>کاربر</th>
                <th>اولین بازدید</th>
                <th>آخرین بازدید</th>
              </tr>
            </thead>
            <tbody>{rows}</tbody>
          </table>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
