import * as Dialog from '@radix-ui/react-dialog';
import { useQuery } from '@tanstack/react-query';
import { z } from 'zod';
import { callEndpoint } from '../../core/api/endpoint';

const changelogEntrySchema = z.looseObject({
  id: z.string().optional(),
  version: z.string(),
  title: z.string().optional(),
  body: z.string().nullish(),
  publishedAt: z.string().optional(),
});
const changelogSchema = z.object({ items: z.array(changelogEntrySchema) });

const jalali = new Intl.DateTimeFormat('fa-IR-u-ca-persian', { dateStyle: 'medium' });

/** The side sheet listing released versions; fetched only while it is open. */
export function ChangelogSheet({ open, onOpenChange }: { open: boolean; onOpenChange(open: boolean): void }) {
  const changelog = useQuery({
    queryKey: ['/v1/changelog', { page: 1, limit: 50 }],
    queryFn: ({ signal }) =>
      callEndpoint('main', { url: '/v1/changelog', params: { page: 1, limit: 50 } }, changelogSchema, {}, signal),
    enabled: open,
  });
  return (
    <Dialog.Root open={open} onOpenChange={onOpenChange}>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay" />
        <Dialog.Content className="sheet" dir="rtl">
          <Dialog.Title>تغییرات نسخه‌ها</Dialog.Title>
          <Dialog.Description>آخرین تغییرات منتشر شده سیستم</Dialog.Description>
          {changelog.data?.items.map((entry, index) => (
            <article key={entry.id ?? `${entry.version}-${index}`}>
              <h3>
                {entry.version}
                {entry.title ? ` — ${entry.title}` : ''}
              </h3>
              {entry.publishedAt && !Number.isNaN(Date.parse(entry.publishedAt)) && (
                <time dateTime={entry.publishedAt}>{jalali.format(new Date(entry.publishedAt))}</time>
              )}
              {entry.body && <p style={{ whiteSpace: 'pre-line' }}>{entry.body}</p>}
            </article>
          ))}
          <Dialog.Close className="btn">بستن</Dialog.Close>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
