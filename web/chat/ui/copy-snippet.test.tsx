import { fireEvent, render, screen } from '@testing-library/react';
import { toast } from 'sonner';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { copySnippetOnClick } from './copy-snippet';

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn() } }));
afterEach(() => vi.clearAllMocks());

function body(clipboard?: Pick<Clipboard, 'writeText'>) {
  render(
    <div data-testid="body" onClick={(event) => copySnippetOnClick(event, clipboard)}>
      <p>
        رمز: <span data-type="copyable-item" data-value="X-42">X-42</span> متن عادی
      </p>
    </div>,
  );
}

describe('copying a snippet from a message', () => {
  it.each([
    { case: 'copies the value and says so', writes: () => Promise.resolve(), toastKind: 'success' as const, text: 'کپی شد' },
    { case: 'says so when the clipboard refuses', writes: () => Promise.reject(new Error('denied')), toastKind: 'error' as const, text: 'کپی نشد' },
  ])('$case', async ({ writes, toastKind, text }) => {
    const writeText = vi.fn(writes);
    body({ writeText });
    fireEvent.click(screen.getByText('X-42'));
    await vi.waitFor(() => expect(toast[toastKind]).toHaveBeenCalledWith(text));
    expect(writeText).toHaveBeenCalledWith('X-42');
  });

  it('ignores clicks elsewhere in the message', () => {
    const writeText = vi.fn(() => Promise.resolve());
    body({ writeText });
    fireEvent.click(screen.getByText(/متن عادی/));
    expect(writeText).not.toHaveBeenCalled();
  });
});
