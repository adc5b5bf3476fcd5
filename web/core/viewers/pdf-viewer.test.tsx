import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { OpenPdf, PdfDocument } from './pdf-document';
import PdfViewer, { PDF_OPEN_FAILED } from './pdf-viewer';

/** jsdom has no IntersectionObserver: this one reports nothing, so no page is drawn. */
class QuietObserver {
  observe() {}
  unobserve() {}
  disconnect() {}
}

beforeEach(() => vi.stubGlobal('IntersectionObserver', QuietObserver));
afterEach(() => vi.unstubAllGlobals());

function aDocument(pageCount: number): PdfDocument & { closed: boolean } {
  const document = {
    pageCount,
    closed: false,
    page: async () => ({ size: (scale: number) => ({ width: 600 * scale, height: 800 * scale }), render: () => ({ done: Promise.resolve(), cancel() {} }) }),
    close: () => {
      document.closed = true;
    },
  };
  return document;
}

function show(open: OpenPdf) {
  const onDownload = vi.fn();
  const view = render(<PdfViewer url="https://alborz.localhost/r.pdf" name="r.pdf" onClose={() => {}} onDownload={onDownload} open={open} />);
  return { onDownload, unmount: view.unmount };
}

describe('PDF viewer', () => {
  it('counts the pages, sizes each by the first page and zooms them', async () => {
    show(async () => aDocument(3));
    expect((await screen.findByRole('status')).textContent).toBe('صفحه ۱ از ۳');
    const third = screen.getByRole('group', { name: 'صفحه ۳' });
    expect([third.style.width, third.style.height]).toEqual(['600px', '800px']);
    await userEvent.click(screen.getByRole('button', { name: 'بزرگ‌نمایی' }));
    expect([third.style.width, third.style.height]).toEqual(['750px', '1000px']);
    expect(third.dataset.rendered).toBe('false');
  });

  it('a file that cannot be opened says so and can still be downloaded', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { onDownload } = show(async () => Promise.reject(new Error('Invalid PDF structure.')));
    expect((await screen.findByRole('alert')).textContent).toBe(PDF_OPEN_FAILED);
    warn.mockRestore();
    await userEvent.click(screen.getByRole('button', { name: 'دانلود' }));
    expect(onDownload).toHaveBeenCalledOnce();
  });

  it('a document that arrives after the viewer closed is closed too', async () => {
    let arrive: (document: PdfDocument) => void = () => {};
    const late = aDocument(1);
    const { unmount } = show(() => new Promise((resolve) => (arrive = resolve)));
    unmount();
    arrive(late);
    await vi.waitFor(() => expect(late.closed).toBe(true));
  });
});
