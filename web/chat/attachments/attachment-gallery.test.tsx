import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { aMessage } from '../test-data';
import { AttachmentGallery } from './attachment-gallery';
import type { FileSend } from './file-send';
import { FileSendContext, FileSendRegistry } from './file-sends';
import type { Attachment } from './model';

const picture = (id: string, fields: Partial<Attachment> = {}): Attachment => ({
  id,
  fileName: `${id}.webp`,
  fileSize: 10,
  mimeType: 'image/webp',
  category: 'image',
  width: 400,
  height: 300,
  durationMs: null,
  waveform: null,
  blurhash: 'LEHV6nWB2yk8pyo0adR*.7kCMdnj',
  url: `https://alborz.localhost/${id}`,
  thumbnailUrl: null,
  previewUrl: null,
  metadata: null,
  ...fields,
});

describe('attachments in a message', () => {
  it('paints the blur hash until the picture has loaded', async () => {
    const { container } = render(<AttachmentGallery message={aMessage({ attachments: [picture('p1')] })} />);
    expect(container.querySelector('canvas[data-blurhash="LEHV6nWB2yk8pyo0adR*.7kCMdnj"]')).not.toBeNull();
    const image = screen.getByRole('img', { name: 'p1.webp' });
    image.dispatchEvent(new Event('load'));
    await vi.waitFor(() => expect(container.querySelector('canvas')).toBeNull());
  });

  it('moves to the next address when a picture fails to load', async () => {
    render(<AttachmentGallery message={aMessage({ attachments: [picture('p1', { previewUrl: 'blob:gone' })] })} />);
    const image = screen.getByRole('img', { name: 'p1.webp' });
    expect(image.getAttribute('src')).toBe('blob:gone');
    image.dispatchEvent(new Event('error'));
    await vi.waitFor(() => expect(screen.getByRole('img', { name: 'p1.webp' }).getAttribute('src')).toBe('https://alborz.localhost/p1'));
  });

  it('shows ten pictures at most, the last counting the others', () => {
    const attachments = Array.from({ length: 12 }, (_, i) => picture(`p${i + 1}`));
    render(<AttachmentGallery message={aMessage({ attachments })} />);
    expect(screen.getAllByRole('img')).toHaveLength(10);
    expect(screen.getByText('+۲')).toBeTruthy();
  });

  it('offers download of a file, and progress, cancel and retry on a placeholder being sent', async () => {
    const message = aMessage({
      id: 'temp-1',
      attachments: [
        picture('done', { category: 'file', fileName: 'report.pdf', mimeType: 'application/pdf' }),
        picture('local-1', { _localId: 'local-1', url: null, _uploadStatus: 'uploading', _uploadProgress: 0.42 }),
        picture('local-2', { _localId: 'local-2', url: null, category: 'file', fileName: 'notes.txt', _uploadStatus: 'error' }),
      ],
    });
    const registry = new FileSendRegistry();
    const send = { messageId: 'temp-1', cancel: vi.fn(), retry: vi.fn(async () => {}) } as unknown as FileSend;
    registry.add(send);
    render(
      <FileSendContext.Provider value={registry}>
        <AttachmentGallery message={message} />
      </FileSendContext.Provider>,
    );
    expect(screen.getByRole('link', { name: 'دانلود' }).getAttribute('href')).toBe('https://alborz.localhost/done');
    expect(screen.getByRole('progressbar', { name: 'بارگذاری local-1.webp' }).textContent).toBe('۴۲٪');
    const failed = screen.getByText('notes.txt').closest('.chat-file-tile') as HTMLElement;
    expect(within(failed).getByRole('alert').textContent).toBe('خطا');
    await userEvent.click(within(failed).getByRole('button', { name: 'تلاش مجدد' }));
    expect(send.retry).toHaveBeenCalledOnce();
    await userEvent.click(screen.getAllByRole('button', { name: 'لغو' })[0]!);
    expect(send.cancel).toHaveBeenCalledOnce();
  });

  it('a picture opens the viewer on itself among the pictures and videos of the message', async () => {
    const user = userEvent.setup();
    const video = picture('v1', { category: 'video', fileName: 'v1.mp4', mimeType: 'video/mp4' });
    render(<AttachmentGallery message={aMessage({ attachments: [picture('p1'), picture('p2'), video, picture('sending', { _uploadStatus: 'uploading' })] })} />);
    expect(screen.queryByRole('link', { name: 'باز کردن sending.webp' })).toBeNull();
    await user.click(screen.getByRole('link', { name: 'باز کردن p2.webp' }));
    const viewer = await screen.findByRole('dialog');
    expect(within(viewer).getByRole('heading').textContent).toBe('p2.webp');
    expect(within(viewer).getByLabelText('شماره').textContent).toBe('۲ از ۳');
    await user.click(within(viewer).getByRole('button', { name: 'بستن' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    await user.click(screen.getByRole('button', { name: 'پخش v1.mp4' }));
    expect(within(await screen.findByRole('dialog')).getByRole('heading').textContent).toBe('v1.mp4');
  });

  it('in the desktop the download of a file goes to the host with its name instead of following the link', async () => {
    const invoke = vi.fn(async () => '/d/BraxoDesk/report.pdf');
    window.braxoHost = { invoke, listen: () => () => {} };
    try {
      render(<AttachmentGallery message={aMessage({ attachments: [picture('r', { category: 'file', fileName: 'report.pdf', mimeType: 'application/pdf' })] })} />);
      await userEvent.click(screen.getByRole('link', { name: 'دانلود' }));
      expect(invoke).toHaveBeenCalledWith('save_download', { url: 'https://alborz.localhost/r', fileName: 'report.pdf' });
    } finally {
      delete window.braxoHost;
    }
  });
});
