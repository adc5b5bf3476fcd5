import { useInfiniteQuery } from '@tanstack/react-query';

import { useMemo, useRef, useState } from 'react';
import { Group, Panel, Separator } from 'react-resizable-panels';
import { useSearchParams } from 'react-router-dom';
import { useNarrowLayout } from '../core/shell/layout';
import { useSavedPanelLayout } from '../core/shell/panel-sizes';
import { ModuleEmptyState } from '../core/shell/modules/module-empty-state';
import { emptyMailFilters, type Mailbox, type MailFilters, type MailTag } from './api';
import { bodyCrypto } from './body-crypto';
import { DraftEditor } from './compose/draft-editor';
import { FilterPanel } from './filter-panel';
import { MessageList } from './message-list';
import { MessageView } from './message-view';
import {
  filtersKey,
  MAILBOX_LABELS,
  mailboxOf,
  readPanelSizes,
  selectedIdOf,
  writePanelSizes,
} from './model';
import { messageListQuery } from './queries';
import { SearchBox } from './search-box';
import './mail.css';

/** Tags of the loaded messages, each once, in the order first met. */
function useLoadedTags(mailbox: Mailbox, filters: MailFilters | null): MailTag[] {
  const list = useInfiniteQuery(messageListQuery(mailbox, filters));
  return useMemo(() => {
    const seen = new Map<string, MailTag>();
    for (const page of list.data?.pages ?? []) for (const item of page.items) for (const tag of item.tags) if (!seen.has(tag.id)) seen.set(tag.id, tag);
    return [...seen.values()];
  }, [list.data]);
}

/** The mail page: the mailbox's list beside the open message (one of them at a time when narrow). */
export function MailPage() {
  const [params, setParams] = useSearchParams();
  const mailbox = mailboxOf(params.get('type'));
  const selectedId = selectedIdOf(params);
  const [filters, setFilters] = useState<MailFilters>(emptyMailFilters);
  const key = filtersKey(filters);
  const narrow = useNarrowLayout();
  const tags = useLoadedTags(mailbox, key);
  const panels = useSavedPanelLayout(['list', 'message'], readPanelSizes, writePanelSizes);

  const select = (id: string | null) =>
    setParams(
      (current) => {
        const next = new URLSearchParams(current);
        next.delete('messageId');
        if (id) next.set('id', id);
        else next.delete('id');
        return next;
      },
      { replace: true },
    );

  // An action ending after another message was chosen leaves that choice alone (its callback
  // is from the render it started in, so the choice now is read from here).
  const latest = useRef({ selectedId, select });
  latest.current = { selectedId, select };
  const leave = (id: string) => {
    if (latest.current.selectedId === id) latest.current.select(null);
  };

  const listPanel = (
    <section className="mail-list-panel" aria-label={MAILBOX_LABELS[mailbox]}>
      <div className="mail-list-head">
        <h1>{MAILBOX_LABELS[mailbox]}</h1>
        <div className="mail-list-tools">
          <SearchBox value={filters.searchQuery} onChange={(searchQuery) => setFilters((current) => ({ ...current, searchQuery }))} />
          <FilterPanel filters={filters} tags={tags} onApply={setFilters} />
        </div>
      </div>
      <MessageList mailbox={mailbox} filters={key} selectedId={selectedId} onSelect={select} />
    </section>
  );
  const messageView = selectedId && (
    <MessageView key={selectedId} id={selectedId} mailbox={mailbox} crypto={bodyCrypto} narrow={narrow} onSelect={select} onLeave={leave} onBack={() => select(null)} />
  );
  const messagePanel = selectedId && mailbox === 'draft' ? (
    <DraftEditor key={selectedId} id={selectedId} onClose={() => select(null)} notDraft={messageView} />
  ) : selectedId ? (
    messageView
  ) : (
    <ModuleEmptyState title="پیامی انتخاب نشده است" text="برای خواندن، پیامی را از فهرست انتخاب کنید" />
  );

  if (narrow) return <div className="mail-page narrow">{selectedId ? messagePanel : listPanel}</div>;
  return (
    <div className="mail-page">
      <Group orientation="horizontal" defaultLayout={panels.layout} onLayoutChange={panels.onLayoutChange}>
        <Panel id="list" minSize="20%">
          {listPanel}
        </Panel>
        <Separator className="mail-separator" aria-label="تغییر اندازه پنل‌ها" />
        <Panel id="message" minSize="30%">
          <div className="mail-message-panel">{messagePanel}</div>
        </Panel>
      </Group>
    </div>
  );
}

