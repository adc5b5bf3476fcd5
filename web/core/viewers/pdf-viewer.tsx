import { useCallback, useEffect, useRef, useState } from 'react';
import { openPdf, type OpenPdf, type PageSize, type PdfDocument } from './pdf-document';
import { ViewerFrame } from './viewer-frame';
import { pageIndicator, PDF_ZOOM, persianNumber } from './viewer-state';
import { mostVisiblePage } from './visible-pages';

export const PDF_OPEN_FAILED = 'نمایش فایل PDF ممکن نشد';

type Register = (pageNumber: number, element: HTMLElement | null) => void;

/** One page: a placeholder of its size, drawn once it scrolls into view and again after a zoom. */
function PdfPageView({
  document,
  pageNumber,
  scale,
  estimate,
  visible,
  register,
}: {
  document: PdfDocument;
  pageNumber: number;
  scale: number;
  estimate: PageSize;
  visible: boolean;
  register: Register;
}) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const [size, setSize] = useState<PageSize | null>(null);
  const [drawnAt, setDrawnAt] = useState<number | null>(null);

  useEffect(() => {
    if (!visible || drawnAt === scale) return;
    let live = true;
    let cancel = () => {};
    document
      .page(pageNumber)
      .then((page) => {
        if (!live || !canvas.current) return;
        setSize(page.size(1));
        const task = page.render(canvas.current, scale, window.devicePixelRatio || 1);
        cancel = task.cancel;
        return task.done.then(() => {
          if (live) setDrawnAt(scale);
        });
      })
      .catch((error: unknown) => {
        if (live) console.warn(`Render PDF page error: page ${pageNumber}`, error);
      });
    return () => {
      live = false;
      cancel();
    };
  }, [document, pageNumber, scale, visible, drawnAt]);

  const shown = size ?? estimate;
  return (
    <div
      ref={(element) => register(pageNumber, element)}
      className="viewer-pdf-page"
      role="group"
      aria-label={`صفحه ${persianNumber(pageNumber)}`}
      data-page={pageNumber}
      data-rendered={drawnAt !== null}
      style={{ width: shown.width * scale, height: shown.height * scale }}
    >
      <canvas ref={canvas} aria-hidden="true" />
    </div>
  );
}

/** Watches which pages are on screen, and how much of each. */
function usePageVisibility(container: HTMLElement | null) {
  const [shares, setShares] = useState<ReadonlyMap<number, number>>(new Map());
  const elements = useRef(new Map<number, HTMLElement>());
  const observer = useRef<IntersectionObserver | null>(null);

  useEffect(() => {
    if (!container) return;
    const watching = new IntersectionObserver(
      (entries) => {
        setShares((previous) => {
          const next = new Map(previous);
          for (const entry of entries) next.set(Number((entry.target as HTMLElement).dataset.page), entry.isIntersecting ? entry.intersectionRatio : 0);
          return next;
        });
      },
      { root: container, threshold: [0, 0.01, 0.25, 0.5, 0.75, 1] },
    );
    observer.current = watching;
    for (const element of elements.current.values()) watching.observe(element);
    return () => {
      watching.disconnect();
      observer.current = null;
    };
  }, [container]);

  const register = useCallback<Register>((pageNumber, element) => {
    const old = elements.current.get(pageNumber);
    if (old === element) return;
    if (old) observer.current?.unobserve(old);
    if (element) {
      elements.current.set(pageNumber, element);
      observer.current?.observe(element);
    } else elements.current.delete(pageNumber);
  }, []);

  return { shares, register };
}

/**
 * A PDF over the page: its pages one under the other, each drawn when it comes into view, with
 * zoom, "صفحه x از y" for the page on screen, and download.
 */
export default function PdfViewer({
  url,
  name,
  onClose,
  onDownload,
  downloadLabel,
  open = openPdf,
}: {
  url: string;
  name: string;
  onClose(): void;
  onDownload(): void;
  /** The download button's name where the page calls it by the file ("دانلود {name}"). */
  downloadLabel?: string;
  open?: OpenPdf;
}) {
  const [document, setDocument] = useState<PdfDocument | null>(null);
  const [estimate, setEstimate] = useState<PageSize | null>(null);
  const [failed, setFailed] = useState(false);
  const [scale, setScale] = useState(1);
  const [current, setCurrent] = useState(1);
  const [pages, setPages] = useState<HTMLDivElement | null>(null);
  const { shares, register } = usePageVisibility(pages);

  useEffect(() => {
    let live = true;
    let opened: PdfDocument | null = null;
    open(url)
      .then(async (loaded) => {
        if (!live) return loaded.close();
        opened = loaded;
        const first = await loaded.page(1);
        if (!live) return;
        setEstimate(first.size(1));
        setDocument(loaded);
      })
      .catch((error: unknown) => {
        console.warn(`Open PDF error: ${url}`, error);
        if (live) setFailed(true);
      });
    return () => {
      live = false;
      opened?.close();
    };
  }, [url, open]);

  useEffect(() => setCurrent((before) => mostVisiblePage(shares, before)), [shares]);

  return (
    <ViewerFrame
      title={name}
      status={
        document && (
          <span className="viewer-pages" role="status">
            {pageIndicator(current, document.pageCount)}
          </span>
        )
      }
      zoom={{ scale, limits: PDF_ZOOM, set: setScale, label: 'بزرگ‌نمایی صفحه‌ها' }}
      onClose={onClose}
      onDownload={onDownload}
      downloadLabel={downloadLabel}
    >
      {failed ? (
        <p className="viewer-message" role="alert">
          {PDF_OPEN_FAILED}
        </p>
      ) : document && estimate ? (
        <div className="viewer-pdf-pages" ref={setPages} dir="ltr">
          {Array.from({ length: document.pageCount }, (_, index) => (
            <PdfPageView
              key={index + 1}
              document={document}
              pageNumber={index + 1}
              scale={scale}
              estimate={estimate}
              visible={(shares.get(index + 1) ?? 0) > 0}
              register={register}
            />
          ))}
        </div>
      ) : (
        <p className="viewer-message">در حال بارگذاری...</p>
      )}
    </ViewerFrame>
  );
}
