import { toast } from 'sonner';
import { saveBoardContent, uploadBoardThumbnail } from './api';
import { boardStore } from './local-store';
import { BoardPusher, throttle, type PermanentFailure, type PushOutcome, type PushReports } from './sync';

export const SYNC_ERROR_TEXT = 'خطا در همگام‌سازی بوم با سرور';
export const STOPPED_TEXTS: Record<PermanentFailure, string> = {
  gone: 'این بوم دیگر روی سرور نیست؛ تغییرهای آن فقط روی این دستگاه می‌ماند.',
  'too-large': 'این بوم از اندازه‌ای که سرور می‌پذیرد بزرگ‌تر است؛ تغییرهای آن فقط روی این دستگاه می‌ماند.',
};

const syncToastAllowed = throttle(8000);

const reports: PushReports = {
  failed(error) {
    console.error('Whiteboard sync error:', error);
    if (syncToastAllowed()) toast.error(SYNC_ERROR_TEXT);
  },
  stopped(reason) {
    console.error('Whiteboard final flush error:', reason);
    toast.error(STOPPED_TEXTS[reason]);
  },
};

/**
 * The window's pushers, one per board, kept here rather than in the editor: a push started by
 * the editor (its last one when it closes) goes on after the editor is gone.
 */
const pushers = new Map<string, BoardPusher>();

export function pusherFor(boardId: string): BoardPusher {
  let pusher = pushers.get(boardId);
  if (!pusher) {
    pusher = new BoardPusher(
      boardId,
      boardStore(),
      {
        saveContent: (id, content, signal) => saveBoardContent(id, content, signal),
        uploadThumbnail: (id, dataUrl, signal) => uploadBoardThumbnail(id, dataUrl, signal),
      },
      reports,
    );
    pushers.set(boardId, pusher);
  }
  return pusher;
}

/** The editor closed in the app: its pending save first, then a normal push behind any running one. */
export async function finishBoard(boardId: string, flush: () => Promise<void>): Promise<PushOutcome> {
  await flush();
  return pusherFor(boardId).pushAfterRunning();
}

/** A board deleted from the list: its local copy and pusher go too. */
export async function forgetBoard(boardId: string): Promise<void> {
  pushers.delete(boardId);
  await boardStore().remove(boardId);
}

/** Boards left with unpushed changes (offline, then closed) are pushed from the list page. */
export async function pushPendingBoards(): Promise<void> {
  const pending = await boardStore().pending();
  for (const record of pending) await pusherFor(record.id).pushAfterRunning();
}
