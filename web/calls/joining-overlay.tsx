import { useAtom } from './call-store';
import { useCalls } from './call-context';
import { useCallTitle } from './names';

/** Covers the window while a start, join or answer waits for its grant. */
export function JoiningOverlay() {
  const { store, controller, userId } = useCalls();
  const intent = useAtom(store.callIntent);
  const title = useCallTitle(intent?.conversationId ?? null, intent?.conversationName ?? null, userId);
  if (!intent) return null;
  return (
    <div className="call-joining" role="dialog" aria-modal="true" aria-label={title}>
      <div className="call-joining-card">
        <strong>{title}</strong>
        <p role="status" aria-label="در حال ایجاد تماس">
          در حال ایجاد تماس…
        </p>
        <button type="button" className="btn" onClick={() => controller.cancel()}>
          انصراف
        </button>
      </div>
    </div>
  );
}
