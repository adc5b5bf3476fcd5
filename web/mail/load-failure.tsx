import { RotateCw } from 'lucide-react';
import { failureMessage } from './model';

/** A failed load with its reason and a retry, in place of what did not arrive. */
export function LoadFailure({ error, fallback, onRetry }: { error: unknown; fallback: string; onRetry(): void }) {
  return (
    <p className="mail-list-note mail-load-failure" role="alert">
      {failureMessage(error, fallback)}
      <button type="button" className="btn" onClick={onRetry}>
        <RotateCw size={16} aria-hidden />
        تلاش دوباره
      </button>
    </p>
  );
}
