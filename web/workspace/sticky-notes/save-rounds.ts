import { currentKeepAliveAccess, sendKeepAliveJson } from '../../core/api/keepalive-request';
import { registerDraftCheckpoint } from '../../core/session/organization-switch';
import { notePath } from './api';
import type { NoteSaver } from './note-saver';

export const FLUSH_INTERVAL_MS = 5000;

/** A note's change as a keep-alive PATCH, for a page that is going away. */
const sendNoteOnLeave = (id: string, change: object) => sendKeepAliveJson(currentKeepAliveAccess(), 'PATCH', notePath(id), JSON.stringify(change));

/**
 * While the board is open: a save round every 5 s, one before the organization changes (the
 * switch waits for it), and a last round when the board closes (the returned stop). When the
 * page goes away (reload, closing the tab) the editors hand over their text and the changes go
 * out as keep-alive requests, and the page asks first while anything the person did is unsaved.
 */
export function startSaveRounds(saver: NoteSaver, target: Window = window): () => void {
  const timer = setInterval(() => void saver.flush(), FLUSH_INTERVAL_MS);
  const unregister = registerDraftCheckpoint(() => saver.flush({ force: true }));
  const onBeforeUnload = (event: BeforeUnloadEvent) => {
    saver.handOverDrafts();
    if (!saver.hasUnsaved) return;
    saver.sendOnLeave(sendNoteOnLeave);
    event.preventDefault();
    event.returnValue = '';
  };
  const onPageHide = () => saver.sendOnLeave(sendNoteOnLeave);
  target.addEventListener('beforeunload', onBeforeUnload);
  target.addEventListener('pagehide', onPageHide);
  return () => {
    clearInterval(timer);
    unregister();
    target.removeEventListener('beforeunload', onBeforeUnload);
    target.removeEventListener('pagehide', onPageHide);
    void saver.flush({ force: true });
  };
}
