import * as Dialog from '@radix-ui/react-dialog';
import { Download, File as FileIcon, FileText, HardDrive, Upload, X } from 'lucide-react';
import { Suspense, useRef, useState } from 'react';
import { toast } from 'sonner';
import { downloadFile } from '../../core/downloads';
import { DriveFilePicker } from '../../workspace/drive';
import { DialogHead } from '../dialog-head';
import { fileSizeText, persianNumber } from '../model';
import { DEVICE_EXTENSIONS, dropRefusal, MAIL_ATTACHMENT_LIMIT, takePicked, type AttachmentEntry } from './attachments';
import { takeTransferredAttachment } from './compose-api';
import type { AttachmentEntries } from './use-attachments';
import { entryOfUpload } from './use-attachments';

const isImage = (entry: AttachmentEntry) => entry.mimeType.startsWith('image/') && entry.url !== undefined;

function Thumbnail({ entry }: { entry: AttachmentEntry }) {
  const [open, setOpen] = useState(false);
  return (
    <Dialog.Root open={open} onOpenChange={setOpen}>
      <Dialog.Trigger className="compose-thumb" title="برای بزرگ‌نمایی کلیک کنید" aria-label={`بزرگ‌نمایی ${entry.name}`}>
        <img src={entry.url} alt="" />
      </Dialog.Trigger>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay" />
        <Dialog.Content className="dialog-content compose-zoom" dir="rtl" aria-describedby={undefined}>
          <DialogHead title={entry.name} />
          <img src={entry.url} alt={entry.name} />
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

/**
 * "پیوست‌ها": device uploads (through the picker or a drop), drive files, and the list with
 * thumbnails, sizes, progress, download and remove. At most ten files in all.
 */
export function AttachmentsField({ attachments, anyType = false }: { attachments: AttachmentEntries; anyType?: boolean }) {
  const input = useRef<HTMLInputElement>(null);
  const [driveOpen, setDriveOpen] = useState(false);
  const [dragging, setDragging] = useState(false);
  const free = MAIL_ATTACHMENT_LIMIT - attachments.entries.length;
  const accept = anyType ? undefined : DEVICE_EXTENSIONS.join(',');
  return (
    <div className="compose-field compose-attachments">
      <span className="compose-label">پیوست‌ها</span>
      <div className="mail-key-tools">
        <button type="button" className="btn" disabled={free <= 0} onClick={() => input.current?.click()}>
          <Upload size={16} aria-hidden />
          آپلود فایل
        </button>
        <button type="button" className="btn" disabled={free <= 0} onClick={() => setDriveOpen(true)}>
          <HardDrive size={16} aria-hidden />
          انتخاب از فضای من
        </button>
        <input
          ref={input}
          type="file"
          multiple
          hidden
          accept={accept}
          aria-label="آپلود فایل"
          onChange={(event) => {
            const files = [...(event.target.files ?? [])];
            event.target.value = '';
            attachments.upload(takePicked(files, attachments.current().length, anyType));
          }}
        />
      </div>
      <div
        className={dragging ? 'compose-drop dragging' : 'compose-drop'}
        onDragOver={(event) => {
          if (!event.dataTransfer.types.includes('Files')) return;
          event.preventDefault();
          setDragging(true);
        }}
        onDragLeave={() => setDragging(false)}
        onDrop={(event) => {
          event.preventDefault();
          setDragging(false);
          const files = [...event.dataTransfer.files];
          const refusal = dropRefusal(files, attachments.current().length, anyType);
          if (refusal) toast.error(refusal);
          else attachments.upload(files);
        }}
      >
        <span>فایل را اینجا بکشید یا از گزینه‌های بالا استفاده کنید</span>
        <small className="mail-muted">حداکثر 10 فایل، هر فایل حداکثر 10 مگابایت</small>
      </div>
      {attachments.entries.length > 0 && (
        <ul className="compose-attachment-list" aria-label="پیوست‌ها">
          {attachments.entries.map((entry) => (
            <li key={entry.id} className="compose-attachment">
              {isImage(entry) ? (
                <Thumbnail entry={entry} />
              ) : (
                <span className="compose-thumb">{entry.mimeType === 'application/pdf' ? <FileText size={22} aria-hidden /> : <FileIcon size={22} aria-hidden />}</span>
              )}
              <span className="compose-attachment-text">
                <span className="mail-attachment-name" dir="auto">
                  {entry.name}
                </span>
                <small className="mail-muted">
                  {entry.uploading ? `در حال آپلود... ${persianNumber(Math.round((entry.progress ?? 0) * 100))}٪` : fileSizeText(entry.sizeBytes)}
                </small>
                {entry.uploading && <progress max={1} value={entry.progress ?? 0} aria-label={`پیشرفت آپلود ${entry.name}`} />}
              </span>
              {!entry.uploading && entry.url && !isImage(entry) && (
                <button type="button" className="mail-icon-button" aria-label={`دانلود ${entry.name}`} title="دانلود" onClick={() => void downloadFile(entry.url!, entry.name)}>
                  <Download size={16} aria-hidden />
                </button>
              )}
              <button
                type="button"
                className="mail-icon-button"
                aria-label={entry.uploading ? `لغو آپلود ${entry.name}` : `حذف ${entry.name}`}
                title={entry.uploading ? 'لغو آپلود' : 'حذف'}
                onClick={() => attachments.remove(entry.id)}
              >
                <X size={16} aria-hidden />
              </button>
            </li>
          ))}
        </ul>
      )}
      {driveOpen && (
        <Suspense fallback={null}>
          <DriveFilePicker
            open={driveOpen}
            onOpenChange={setDriveOpen}
            destination="mail"
            maximum={Math.max(0, free)}
            takeOver={async (ticket) => attachments.add([entryOfUpload(await takeTransferredAttachment(ticket))])}
            onFinished={(failures) => {
              if (failures.length > 0) toast.error(`افزودن ${persianNumber(failures.length)} فایل از فضای من ناموفق بود`);
            }}
          />
        </Suspense>
      )}
    </div>
  );
}
