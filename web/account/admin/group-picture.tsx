import { ImagePlus, X } from 'lucide-react';
import { useEffect, useRef } from 'react';
import { PictureChooseButton, useLocalPictureUrl } from '../picture-choice';

/**
 * A group's picture choice: a chosen file shows as the preview, else the group's saved picture.
 * Nothing is uploaded here; the dialog uploads the file when it saves. The clear button drops a
 * chosen file and the saved picture alike.
 */
export function GroupPictureField({
  file,
  savedUrl,
  disabled = false,
  onChoose,
  onClear,
}: {
  file: File | null;
  /** The picture the group has now (null when it has none or the administrator cleared it). */
  savedUrl: string | null;
  disabled?: boolean;
  onChoose: (file: File) => void;
  onClear: () => void;
}) {
  const local = useLocalPictureUrl(file);
  const preview = file ? local : savedUrl;
  // The clear button goes with the preview; the keyboard focus moves on to the chooser.
  const row = useRef<HTMLDivElement>(null);
  const clearing = useRef(false);
  useEffect(() => {
    if (preview || !clearing.current) return;
    clearing.current = false;
    row.current?.querySelector('button')?.focus();
  }, [preview]);
  return (
    <div className="field" role="group" aria-labelledby="group-picture-label">
      <span id="group-picture-label">آواتار گروه (اختیاری)</span>
      <div className="admin-picture" ref={row}>
        {preview ? (
          <div className="admin-picture-preview">
            <img className="admin-avatar" src={preview} alt="پیش‌نمایش آواتار گروه" width={56} height={56} />
            <button
              type="button"
              className="btn icon-btn"
              aria-label="حذف تصویر"
              disabled={disabled}
              onClick={() => {
                clearing.current = true;
                onClear();
              }}
            >
              <X size={14} aria-hidden="true" />
            </button>
          </div>
        ) : (
          <span className="admin-picture-empty" aria-hidden="true">
            <ImagePlus size={22} />
          </span>
        )}
        <PictureChooseButton label={preview ? 'تغییر تصویر' : 'انتخاب تصویر'} disabled={disabled} onChoose={onChoose} />
      </div>
      <span className="admin-hint">تصویر آواتار گروه را آپلود کنید. فرمت‌های JPG، PNG و GIF تا ۵ مگابایت</span>
    </div>
  );
}
