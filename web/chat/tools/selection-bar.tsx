import { useState } from 'react';
import { useChatSocket } from '../chat-context';
import { ForwardDialog } from './forward-dialog';

/** Takes the composer's place while messages are selected: forward them or drop the selection. */
export function SelectionBar({ selected }: { selected: ReadonlySet<string> }) {
  const { ui } = useChatSocket();
  const [forwarding, setForwarding] = useState(false);
  return (
    <div className="chat-selection-bar" role="toolbar" aria-label="پیامهای انتخابشده">
      <span>{`${selected.size} پیام انتخاب شد`}</span>
      <button type="button" className="btn btn-primary" onClick={() => setForwarding(true)}>
        هدایت
      </button>
      <button type="button" className="btn" onClick={() => ui.clearSelection()}>
        لغو انتخاب
      </button>
      <ForwardDialog sourceIds={[...selected]} open={forwarding} onOpenChange={setForwarding} onDone={() => ui.clearSelection()} />
    </div>
  );
}
