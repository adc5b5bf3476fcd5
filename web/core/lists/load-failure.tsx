import { apiErrorMessage } from '../api/api-error';

/** A list that failed to load: the reason and a retry, never the empty state, which would read as "nothing there". */
export function LoadFailure({ error, onRetry }: { error: unknown; onRetry: () => void }) {
  return (
    <div className="account-alert" role="alert">
      <strong>خطا در بارگذاری</strong>
      <p>{apiErrorMessage(error)}</p>
      <button type="button" className="btn" onClick={onRetry}>
        تلاش مجدد
      </button>
    </div>
  );
}
