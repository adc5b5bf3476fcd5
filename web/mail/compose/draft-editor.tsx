import { useQuery } from '@tanstack/react-query';
import type { ReactNode } from 'react';
import type { Location } from 'react-router-dom';
import { hasFullRecord, messageQuery } from '../queries';
import { DraftComposer } from './draft-composer';

const idOf = (location: Location) => {
  const params = new URLSearchParams(location.search);
  return params.get('id') ?? params.get('messageId');
};

/** A draft chosen in the drafts mailbox, in the compose form; leaving it is choosing another message or page. */
export function DraftEditor({ id, onClose, notDraft }: { id: string; onClose(): void; notDraft: ReactNode }) {
  const query = useQuery(messageQuery(id));
  const draft = query.data;
  if (query.isError) {
    return (
      <p className="mail-list-note" role="alert">
        خطا در بارگذاری پیشنویس
      </p>
    );
  }
  if (draft && draft.status !== 'draft') return notDraft;
  if (!draft || !hasFullRecord(draft)) {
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
    />
  );
}
