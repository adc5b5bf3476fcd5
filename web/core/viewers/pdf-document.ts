/** A page's size in CSS pixels at some scale. */
export interface PageSize {
  width: number;
  height: number;
}

export interface PdfPage {
  size(scale: number): PageSize;
  /** Draws the page into the canvas at the scale, sharp on screens of the given pixel ratio. */
  render(canvas: HTMLCanvasElement, scale: number, pixelRatio: number): { done: Promise<void>; cancel(): void };
}

export interface PdfDocument {
  pageCount: number;
  page(pageNumber: number): Promise<PdfPage>;
  close(): void;
}

export type OpenPdf = (url: string) => Promise<PdfDocument>;

/**
 * Opens a PDF at an address with PDF.js, loaded on first use. The whole file is fetched in one
 * request (no ranges), and fonts are never compiled with eval, which the pages' policy forbids.
 */
export const openPdf: OpenPdf = async (url) => {
  const { pdfjs } = await import('./pdfjs');
  const document = await pdfjs.getDocument({ url, isEvalSupported: false, disableRange: true, disableStream: true, disableAutoFetch: true })
    .promise;
  return {
    pageCount: document.numPages,
    async page(pageNumber) {
      const page = await document.getPage(pageNumber);
      return {
        size(scale) {
          const { width, height } = page.getViewport({ scale });
          return { width, height };
        },
        render(canvas, scale, pixelRatio) {
          const viewport = page.getViewport({ scale: scale * pixelRatio });
          canvas.width = Math.floor(viewport.width);
          canvas.height = Math.floor(viewport.height);
          const context = canvas.getContext('2d');
          if (!context) return { done: Promise.reject(new Error('Render PDF page error: no 2d context')), cancel: () => {} };
          const task = page.render({ canvasContext: context, viewport });
          return { done: task.promise, cancel: () => task.cancel() };
        },
      };
    },
    close: () => void document.destroy(),
  };
};
