import { cutText } from '../../core/emoji';
import { useQuery } from '@tanstack/react-query';
import { useMemo, useState } from 'react';
import { toast } from 'sonner';
import { DialogActions, ModalDialog } from '../../core/dialog/modal-dialog';
import { togglePin } from '../chat-actions';
import { useChatSocket } from '../chat-context';
import { jumpToMessage } from '../jump-to-message';
import type { Message } from '../model';
import { messagePreview, UNNAMED_USER } from '../presentation';
import { chatKeys, pinsQuery } from '../queries';
import { summaryOf } from '../conversation-cache';
import { PreviewText } from '../ui/preview-text';

const PIN_PREVIEW_LIMIT = 160;
const TRACK_SEGMENTS = 6;

/** Pins in the order they were written: by creation time, ties by id. */
export function orderedPins(pins: readonly Message[]): Message[] {
  return [...pins].sort((a, b) => (a.createdAt === b.createdAt ? (a.id < b.id ? -1 : 1) : a.createdAt < b.createdAt ? -1 : 1));
}

/** The pin shown after the one at `index` was clicked: the one before it, wrapping round. */
export const previousPinIndex = (index: number, count: number): number => (count === 0 ? 0 : (index - 1 + count) % count);

export function usePinnedMessages(conversationId: string, enabled: boolean): Message[] {
  const { data } = useQuery({ ...pinsQuery(conversationId), enabled });
  return useMemo(() => orderedPins(data ?? []), [data]);
}

/** The bar above the messages: one pin at a time, newest first, each click jumping and stepping back. */
export function PinnedBar({ conversationId, pins, onOpenList }: { conversationId: string; pins: readonly Message[]; onOpenList: () => void }) {
  const chat = useChatSocket();
  const [index, setIndex] = useState<number | null>(null);
  if (pins.length === 0) return null;
  const current = index === null || index >= pins.length ? pins.length - 1 : index;
  const pin = pins[current]!;
  const firstSegment = Math.max(0, Math.min(current - TRACK_SEGMENTS + 1, pins.length - TRACK_SEGMENTS));
  const segments = Array.from({ length: Math.min(TRACK_SEGMENTS, pins.length) }, (_, offset) => firstSegment + offset);
  return (
    <div className="chat-pinned-bar" role="region" aria-label="پیام‌های سنجاق‌شده">
      <div className="chat-pin-track" aria-hidden="true">
        {segments.map((segment) => (
          <span key={segment} className={segment === current ? 'current' : ''} />
        ))}
      </div>
      <button
        type="button"
        className="chat-pinned-current"
        onClick={() => {
          void jumpToMessage(chat.client, chat.ui, conversationId, pin.id, toast.error);
          setIndex(previousPinIndex(current, pins.length));
        }}
      >
        <strong>{pins.length > 1 ? `پیام سنجاق‌شده #${current + 1}` : 'پیام سنجاق‌شده'}</strong>
        <span>
          <PreviewText text={cutText(messagePreview(summaryOf(pin)), PIN_PREVIEW_LIMIT)} size={16} />
        </span>
      </button>
      <button type="button" className="btn-link" onClick={onOpenList}>
        همه پیام‌های سنجاق‌شده
      </button>
    </div>
  );
}

/** Every pin of the conversation, each with its sender, to jump to or unpin; all at once behind a confirmation. */
export function PinsPanel({
  conversationId,
  pins,
  mayUnpin,
  nameOf,
}: {
  conversationId: string;
  pins: readonly Message[];
  mayUnpin: boolean;
  nameOf: (message: Message) => string;
}) {
  const chat = useChatSocket();
  const [confirming, setConfirming] = useState(false);
  const unpin = (message: Message) => {
    chat.client.setQueryData<Message[]>(chatKeys.pins(conversationId), (current) => current?.filter((item) => item.id !== message.id));
    void togglePin(chat.deps, { ...message, isPinned: true });
  };
  return (
    <aside className="chat-side-panel" aria-label="فهرست پیام‌های سنجاق‌شده این مکالمه">
      <header>
        <h3>{`${pins.length} پیام سنجاق‌شده`}</h3>
        <button type="button" className="btn-link" onClick={() => chat.ui.openPanel(null)}>
          بستن
        </button>
      </header>
      <ul>
        {pins.map((pin) => (
          <li key={pin.id} className="chat-pin-item">
            <button
              type="button"
              className="chat-pin-jump"
              onClick={() => {
                chat.ui.openPanel(null);
                void jumpToMessage(chat.client, chat.ui, conversationId, pin.id, toast.error);
              }}
            >
              <strong>{nameOf(pin) || UNNAMED_USER}</strong>
              <span>
                <PreviewText text={cutText(messagePreview(summaryOf(pin)), PIN_PREVIEW_LIMIT)} size={16} />
              </span>
            </button>
            {mayUnpin && (
              <button type="button" className="btn-link" onClick={() => unpin(pin)}>
                برداشتن سنجاق
              </button>
            )}
          </li>
        ))}
      </ul>
      {mayUnpin && pins.length > 1 && (
        <button type="button" className="btn" onClick={() => setConfirming(true)}>
          {`برداشتن سنجاق همه‌ی ${pins.length} پیام`}
        </button>
      )}
      <ModalDialog
        open={confirming}
        onOpenChange={setConfirming}
        alert
        title="برداشتن سنجاق همه پیام‌ها"
        description={`سنجاق ${pins.length} پیام برداشته می‌شود و نوار بالای گفتگو برای همه اعضا پاک خواهد شد. خود پیام‌ها حذف نمی‌شوند.`}
      >
        <DialogActions
          danger
          label="برداشتن سنجاق همه پیام‌ها"
          onConfirm={() => {
            pins.forEach(unpin);
            setConfirming(false);
          }}
        />
      </ModalDialog>
    </aside>
  );
}
