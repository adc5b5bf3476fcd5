import { X } from 'lucide-react';
import { persianNumber } from '../../core/format/persian-number';
import { sizeText } from './format';
import { STATUS_TEXTS, uploadQueue } from './upload-queue';
import { useUploadItems } from './upload-runner';

/** The upload queue under the list: each file with its state, progress, and cancel or remove. */
export function UploadPanel() {
  const items = useUploadItems();
  if (items.length === 0) return null;
  return (
    <section className="drive-uploads" aria-label="صف بارگذاری">
      <h2>صف بارگذاری</h2>
      <ul>
        {items.map((item) => (
          <li key={item.id} className={`drive-upload ${item.status}`} aria-label={`${item.file.name}: ${STATUS_TEXTS[item.status]}`}>
            <span className="drive-upload-name" dir="auto" title={item.file.name}>
              {item.file.name}
            </span>
            <span className="drive-upload-size">{sizeText(item.file.size)}</span>
            <span className="drive-upload-status">
              {STATUS_TEXTS[item.status]}
              {item.status === 'uploading' && ` ${persianNumber(Math.round(item.progress * 100))}٪`}
            </span>
            {item.status === 'uploading' && (
              <progress max={1} value={item.progress} aria-label={`پیشرفت ${item.file.name}`} />
            )}
            {item.error && <span className="drive-field-error">{item.error}</span>}
            {item.status !== 'completed' && (
              <button
                type="button"
                className="btn-icon"
                aria-label={item.status === 'failed' ? `برداشتن ${item.file.name}` : `لغو بارگذاری ${item.file.name}`}
                title={item.status === 'failed' ? 'برداشتن' : 'لغو'}
                onClick={() => (item.status === 'failed' ? uploadQueue.remove(item.id) : uploadQueue.cancel(item.id))}
              >
                <X size={16} aria-hidden />
              </button>
            )}
          </li>
        ))}
      </ul>
    </section>
  );
}
