import { useState } from 'react';
import { toast } from 'sonner';
import { useChatSocket } from '../chat-context';
import { saveMessages } from './conversation-actions';
import { ForwardDialog } from './forward-dialog';

/** Takes the composer's place while messages are selected: forward or save them, or drop the selection. */
export function SelectionBar({ selected }: { selected: ReadonlySet<string> }) {
  const chat = useChatSocket();
  const { ui } = chat;
  const [forwarding, setForwarding] = useState(false);
  return (
    <div className="chat-selection-bar" role="toolbar" aria-label="پیام‌های انتخاب‌شده">
      <span>{`${selected.size} پیام انتخاب شد`}</span>
      <button type="button" className="btn btn-primary" onClick={() => setForwarding(true)}>
        هدایت
      </button>
      <button
        type="button"
        className="btn"
        onClick={() =>
          void saveMessages({ client: chat.client, ui, toasts: toast, chat: chat.deps }, [...selected]).then((saved) => saved && ui.clearSelection())
        }
      >
        ذخیره
      </button>
      <button type="button" className="btn" onClick={() => ui.clearSelection()}>
        لغو انتخاب
      </button>
      <ForwardDialog sourceIds={[...selected]} open={forwarding} onOpenChange={setForwarding} onDone={() => ui.clearSelection()} />
    </div>
  );
}
