import { Download, Minus, Plus, X } from 'lucide-react';
import * as Dialog from '@radix-ui/react-dialog';
import type { ReactNode } from 'react';
import './viewers.css';
import { useViewerKeys } from './use-viewer-keys';
import { ViewerButton } from './viewer-button';
import { zoomIn, zoomOut, zoomPercent, type ZoomLimits } from './viewer-state';

export interface ViewerZoom {
  scale: number;
  limits: ZoomLimits;
  set(change: (scale: number) => number): void;
  /** What the zoom controls act on, for the group's name. */
  label: string;
}

/**
 * The viewers' common frame over the page: the title bar (name, what the viewer tells of its
 * place, zoom, download, close) above the viewer's own stage; keys for zoom and for slides.
 */
export function ViewerFrame({
  title,
  status,
  zoom,
  onStep,
  onClose,
  onDownload,
  downloadLabel = 'دانلود',
  children,
}: {
  title: string;
  status?: ReactNode;
  zoom: ViewerZoom | null;
  onStep?(step: 1 | -1): void;
  onClose(): void;
  onDownload(): void;
  downloadLabel?: string;
  children: ReactNode;
}) {
  useViewerKeys((action) => {
    if (action === 'next' || action === 'previous') {
      if (!onStep) return false;
      onStep(action === 'next' ? 1 : -1);
    } else if (!zoom) return false;
    else if (action === 'zoom-in') zoom.set((scale) => zoomIn(scale, zoom.limits));
    else if (action === 'zoom-out') zoom.set((scale) => zoomOut(scale, zoom.limits));
    else zoom.set(() => 1);
    return true;
  });

  return (
    <Dialog.Root open onOpenChange={(open) => !open && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="viewer-overlay" />
        <Dialog.Content className="viewer" dir="rtl" aria-describedby={undefined}>
          <header className="viewer-bar">
            <Dialog.Title className="viewer-title">{title}</Dialog.Title>
            {status}
            {zoom && (
              <span className="viewer-zoom" role="group" aria-label={zoom.label}>
                <ViewerButton
                  label="کوچک‌نمایی"
                  icon={Minus}
                  disabled={zoom.scale <= zoom.limits.min}
                  onClick={() => zoom.set((scale) => zoomOut(scale, zoom.limits))}
                />
                <button type="button" className="viewer-zoom-level" aria-label="اندازهٔ اصلی" title="اندازهٔ اصلی" onClick={() => zoom.set(() => 1)}>
                  {zoomPercent(zoom.scale)}
                </button>
                <ViewerButton
                  label="بزرگ‌نمایی"
                  icon={Plus}
                  disabled={zoom.scale >= zoom.limits.max}
                  onClick={() => zoom.set((scale) => zoomIn(scale, zoom.limits))}
                />
              </span>
            )}
            <ViewerButton label={downloadLabel} icon={Download} onClick={onDownload} />
            <Dialog.Close asChild>
              <ViewerButton label="بستن" icon={X} />
            </Dialog.Close>
          </header>
          {children}
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
