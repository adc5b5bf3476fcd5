import { useAtom } from './call-store';
import { useCalls } from './call-context';

/** Covers the window while a start, join or answer waits for its grant. */
export function JoiningOverlay() {
  const { store, controller } = useCalls();
  const intent = useAtom(store.callIntent);
  if (!intent) return null;
  return (
    <div className="call-joining" role="dialog" aria-modal="true" aria-label={intent.conversationName ?? 'تماس'}>
      <div className="call-joining-card">
        <strong>{intent.conversationName ?? 'تماس'}</strong>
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
