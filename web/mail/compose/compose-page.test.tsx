import { act, configure, screen, waitFor } from '@testing-library/react';
import type { Editor } from '@tiptap/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { stopFakeApiServer } from '../../core/api/fake-api-server';
import { bodyEditor, composeServer, renderComposeRoutes, resizableWindow } from './compose-test-rig';
import { readSafetyCopy } from './safety-copy';

configure({ asyncUtilTimeout: 10_000 });
vi.setConfig({ testTimeout: 30_000 });

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), info: vi.fn() }));
vi.mock('sonner', () => ({ toast }));

beforeEach(() => {
  vi.stubGlobal(
    'ResizeObserver',
    class {
      observe() {}
      unobserve() {}
      disconnect() {}
    },
  );
});
afterEach(() => {
  stopFakeApiServer();
  Object.values(toast).forEach((fn) => fn.mockReset());
  localStorage.clear();
});

const copyKeys = () => Object.keys(localStorage).filter((key) => key.startsWith('braxo-desk.compose-draft-fallback.'));
const theCopy = () => {
  const keys = copyKeys();
  return keys.length === 1 ? readSafetyCopy(keys[0]!) : null;
};

const subjectBox = () => screen.getByPlaceholderText<HTMLInputElement>('موضوع پیام...');

/**
 * Types into a field that has the focus. (A click in jsdom lands on the panels' separator, which
 * every element overlaps there, so the field is focused as the keyboard would.)
 */
async function typeInto(field: HTMLElement, text: string) {
  act(() => field.focus());
  await userEvent.keyboard(text);
}

/** jsdom has no text input into a content-editable: the text goes in through the editor, as a keystroke's transaction would. */
function typeInBody(text: string) {
  const editor = (bodyEditor() as HTMLElement & { editor?: Editor }).editor;
  if (!editor) throw new Error('The body editor is not ready');
  act(() => void editor.commands.insertContentAt(editor.state.doc.content.size - 1, text));
}

describe('the compose page', () => {
  it('keeps the body and the fields while the window crosses the narrow breakpoint both ways', async () => {
    const window = resizableWindow(false);
    composeServer();
    renderComposeRoutes();
    await typeInto(subjectBox(), 'گزارش');
    typeInBody('بند اول');
    await waitFor(() => expect(bodyEditor().textContent).toContain('بند اول'));

    act(() => window.resize(true));
    await userEvent.click(screen.getByRole('tab', { name: 'محتوا' }));
    expect(bodyEditor().textContent).toContain('بند اول');
    typeInBody(' بند دوم');

    act(() => window.resize(false));
    expect(bodyEditor().textContent).toContain('بند اول بند دوم');
    expect(subjectBox().value).toBe('گزارش');
    // The local copy holds every word, never the empty body of a rebuilt editor.
    await waitFor(() => expect(theCopy()?.content).toContain('بند اول بند دوم'));
  });
});
