import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import { EllipsisVertical, FileText, Paperclip } from 'lucide-react';
import { lazy, Suspense, useState } from 'react';
import { toast } from 'sonner';
import { downloadFile } from '../core/downloads';
import { loadPdfViewer } from '../core/viewers';
import { SaveToDriveDialog, type SaveableAttachment } from '../workspace/drive';
import { getAttachmentUrl, type MailAttachment } from './api';
import { attachmentTicket } from './attachment-transfer';
import { failureMessage, fileSizeText, persianNumber } from './model';

const PdfViewer = lazy(loadPdfViewer);

export const attachmentName = (attachment: MailAttachment) => attachment.fileName?.trim() || 'فایل';

export function isPdf(attachment: MailAttachment): boolean {
  const type = attachment.mimeType?.split(';')[0]?.trim().toLowerCase();
  return type === 'application/pdf' || (!type && /\.pdf$/i.test(attachment.fileName ?? ''));
}

/** An attachment the drive can take: its name, size and type are known. */
export function saveableOf(attachment: MailAttachment): SaveableAttachment | null {
  if (!attachment.fileName || attachment.fileSize === null || !attachment.mimeType) return null;
  return { id: attachment.id, fileName: attachment.fileName, sizeBytes: attachment.fileSize, mimeType: attachment.mimeType, source: 'mail' };
}

const mailTicket = async (item: SaveableAttachment) => (await attachmentTicket(item.id)).ticket;

/** A fresh address of the attachment; a failure is toasted and yields null. */
async function addressOf(attachment: MailAttachment): Promise<string | null> {
  try {
    return (await getAttachmentUrl(attachment.id)).url;
  } catch (reason) {
    toast.error(failureMessage(reason, 'لینک فایل در دسترس نیست'));
    return null;
  }
}

function AttachmentItem({ attachment, onOpenPdf, onSave }: { attachment: MailAttachment; onOpenPdf(url: string): void; onSave(item: SaveableAttachment): void }) {
  const [menuOpen, setMenuOpen] = useState(false);
  const name = attachmentName(attachment);
  const saveable = saveableOf(attachment);
  const open = async () => {
    const url = await addressOf(attachment);
    if (!url) return;
    if (isPdf(attachment)) onOpenPdf(url);
    else await downloadFile(url, name);
  };
  return (
    <li
      className="mail-attachment"
      onContextMenu={(event) => {
        if (!saveable) return;
        event.preventDefault();
        setMenuOpen(true);
      }}
    >
      <button type="button" className="mail-attachment-open" onClick={() => void open()}>
        {isPdf(attachment) ? <FileText size={20} aria-hidden /> : <Paperclip size={20} aria-hidden />}
        <span className="mail-attachment-name" dir="auto">
          {name}
        </span>
        <span className="mail-muted">{fileSizeText(attachment.fileSize)}</span>
      </button>
      {saveable && (
        <DropdownMenu.Root open={menuOpen} onOpenChange={setMenuOpen} dir="rtl">
          <DropdownMenu.Trigger className="mail-icon-button" aria-label={`عملیات ${name}`}>
            <EllipsisVertical size={16} aria-hidden />
          </DropdownMenu.Trigger>
          <DropdownMenu.Portal>
            <DropdownMenu.Content className="menu" align="end">
              <DropdownMenu.Item className="menu-item" onSelect={() => onSave(saveable)}>
                ذخیره در فضای من
              </DropdownMenu.Item>
            </DropdownMenu.Content>
          </DropdownMenu.Portal>
        </DropdownMenu.Root>
      )}
    </li>
  );
}

/** "فایل‌های ضمیمه": a PDF opens in the viewer, any other file downloads; each can go into the drive. */
export function AttachmentList({ attachments }: { attachments: readonly MailAttachment[] }) {
  const [pdf, setPdf] = useState<{ url: string; name: string } | null>(null);
  const [saving, setSaving] = useState<SaveableAttachment[] | null>(null);
  if (attachments.length === 0) return null;
  return (
    <section className="mail-attachments" aria-labelledby="mail-attachments-title">
      <h3 id="mail-attachments-title">
        فایل‌های ضمیمه <span className="mail-muted">({persianNumber(attachments.length)})</span>
      </h3>
      <ul>
        {attachments.map((attachment) => (
          <AttachmentItem
            key={attachment.id}
            attachment={attachment}
            onOpenPdf={(url) => setPdf({ url, name: attachmentName(attachment) })}
            onSave={(item) => setSaving([item])}
          />
        ))}
      </ul>
      {pdf && (
        <Suspense fallback={null}>
          <PdfViewer
            url={pdf.url}
            name={pdf.name}
            downloadLabel={`دانلود ${pdf.name}`}
            onClose={() => setPdf(null)}
            onDownload={() => void downloadFile(pdf.url, pdf.name)}
          />
        </Suspense>
      )}
      {saving && (
        <Suspense fallback={null}>
          <SaveToDriveDialog open items={saving} ticketFor={mailTicket} onOpenChange={(next) => !next && setSaving(null)} />
        </Suspense>
      )}
    </section>
  );
}
