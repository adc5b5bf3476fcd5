import { AttachmentKindIcon } from './kind-icon';
import type { ComposerItem } from './upload-manager';
import { isInFlight } from './upload-manager';
import { persianNumber } from '../../core/format/persian-number';

/** The composer's waiting files as 64-pixel tiles with their progress, errors and a remove button. */
export function ComposerItems({ items, onRemove }: { items: readonly ComposerItem[]; onRemove(localId: string): void }) {
  if (items.length === 0) return null;
  return (
    <ul className="chat-composer-items" aria-label="پیوست‌ها">
      {items.map((item) => (
        <li key={item.localId} className="chat-composer-item" title={item.originalName}>
          {item.category === 'image' && item.previewUrl ? (
            <img src={item.previewUrl} alt={item.originalName} />
          ) : item.category === 'video' && item.previewUrl ? (
            <video src={item.previewUrl} muted />
          ) : (
            <span>
              <AttachmentKindIcon category={item.category} size={16} /> {item.originalName}
            </span>
          )}
          {isInFlight(item) && (
            <span className="chat-item-state" role="progressbar" aria-label={`بارگذاری ${item.originalName}`} aria-valuenow={Math.round(item.progress * 100)}>
              {persianNumber(Math.round(item.progress * 100))}٪
            </span>
          )}
          {item.status === 'error' && (
            <span className="chat-item-state" role="alert" title={item.error ?? undefined}>
              خطا
            </span>
          )}
          <button type="button" className="chat-item-remove" aria-label={`حذف ${item.originalName}`} onClick={() => onRemove(item.localId)}>
            ×
          </button>
        </li>
      ))}
    </ul>
  );
}
