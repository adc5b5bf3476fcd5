import { lazy, Suspense, useMemo } from 'react';
import { downloadFile } from '../../../core/downloads';
import { loadMediaViewer, loadPdfViewer } from '../../../core/viewers';
import type { Attachment } from '../model';
import './openers.css';
import { slidesOf } from './viewable';

const MediaViewer = lazy(loadMediaViewer);
const PdfViewer = lazy(loadPdfViewer);

/** What the reader opened: a slide among the message's pictures and videos, or a PDF. */
export type ViewerTarget = { kind: 'slides'; attachmentId: string } | { kind: 'pdf'; attachment: Attachment };

/** The viewer of a message's attachments, loaded when first opened. */
export function AttachmentViewer({ target, attachments, onClose }: { target: ViewerTarget; attachments: readonly Attachment[]; onClose(): void }) {
  const slides = useMemo(() => slidesOf(attachments), [attachments]);
  if (target.kind === 'pdf') {
    const { url, fileName } = target.attachment;
    return (
      <Suspense fallback={null}>
        <PdfViewer url={url!} name={fileName} onClose={onClose} onDownload={() => void downloadFile(url!, fileName)} />
      </Suspense>
    );
  }
  const start = slides.findIndex((slide) => slide.id === target.attachmentId);
  if (start < 0) return null;
  return (
    <Suspense fallback={null}>
      <MediaViewer items={slides} startIndex={start} onClose={onClose} onDownload={(slide) => void downloadFile(slide.url, slide.name)} />
    </Suspense>
  );
}
