import { dismissUpdateCard, installDesktopUpdate, useDesktopUpdate } from '../host/desktop-update';
import { isDesktopEnvironment } from '../host/host-bridge';

function Card() {
  const { update, installing, dismissed, installError } = useDesktopUpdate();
  if (!update || dismissed) return null;
  return (
    <aside className="update-card" aria-label="نسخه جدید موجود است">
      <button type="button" className="btn-link close" onClick={dismissUpdateCard}>
        بستن
      </button>
      <strong>نسخه جدید موجود است</strong>
      {installing ? (
        <>
          <span>در حال نصب نسخه جدید…</span>
          <progress aria-label="در حال نصب نسخه جدید…" />
        </>
      ) : (
        <button type="button" className="btn btn-primary" onClick={() => void installDesktopUpdate()}>
          نصب و راه‌اندازی مجدد
        </button>
      )}
      {installError && <p className="form-error">{installError}</p>}
    </aside>
  );
}

/** The desktop's "new version" card, bottom-left. */
export function UpdateCard() {
  return isDesktopEnvironment() ? <Card /> : null;
}
