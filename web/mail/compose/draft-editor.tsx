import { useQuery } from '@tanstack/react-query';
import type { ReactNode } from 'react';
import type { Location } from 'react-router-dom';
import { LoadFailure } from '../load-failure';
import { hasFullRecord, messageQuery } from '../queries';
import { DraftComposer } from './draft-composer';

const LOAD_FAILED = 'خطا در بارگذاری پیش‌نویس';

const idOf = (location: Location) => {
  const params = new URLSearchParams(location.search);
  return params.get('id') ?? params.get('messageId');
};

/**
 * A draft chosen in the drafts mailbox, in the compose form; leaving it is choosing another
 * message or page. It opens from the server's answer of this opening (a cached copy may be older
 * than a save made elsewhere); once open, a failed refetch is shown beside the form, which stays.
 */
export function DraftEditor({ id, onClose, notDraft }: { id: string; onClose(): void; notDraft: ReactNode }) {
  const query = useQuery(messageQuery(id));
  const draft = query.data;
  const retry = () => void query.refetch();
  const fresh = query.isFetchedAfterMount || (!query.isFetching && !query.isError);
  if (draft && draft.status !== 'draft') return notDraft;
  if (!draft || !hasFullRecord(draft) || !fresh) {
    if (query.isError) return <LoadFailure error={query.error} fallback={LOAD_FAILED} onRetry={retry} />;
    return (
      <div className="mail-view-placeholder" aria-hidden="true">
        <div className="skeleton" style={{ width: '50%', height: '1.3rem' }} />
        <div className="skeleton" />
        <div className="skeleton" style={{ width: '70%' }} />
      </div>
    );
  }
  return (
    <DraftComposer
      kind="draft"
      draft={draft}
      exitTo={onClose}
      onSent={onClose}
      leaves={(current, next) => current.pathname !== next.pathname || idOf(current) !== idOf(next)}
      notice={query.isError ? <LoadFailure error={query.error} fallback={LOAD_FAILED} onRetry={retry} /> : null}
    />
  );
}
