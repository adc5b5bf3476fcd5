import { act, configure, screen, waitFor } from '@testing-library/react';
import type { Editor } from '@tiptap/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { stopFakeApiServer } from '../../core/api/fake-api-server';
import { getTenantDomain } from '../../core/config/runtime-config';
import { aFull, ME } from '../test-mail';
import { bodyEditor, composeServer, renderComposeRoutes, resizableWindow } from './compose-test-rig';
import { readSafetyCopy, safetyCopyKey, writeSafetyCopy, type SafetyCopy } from './safety-copy';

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

const composeKey = () => safetyCopyKey(getTenantDomain() ?? window.location.host, ME, { kind: 'compose' });
const aCopy = (changes: Partial<SafetyCopy> = {}): SafetyCopy => ({
  draftId: null,
  version: null,
  subject: 'نامه دیروز',
  content: '<p>متن دیروز</p>',
  to: ['user-sara'],
  cc: [],
  bcc: [],
  tags: [],
  attachment_ids: [],
  attachments: [],
  savedAt: '2026-12-17T10:00:00.000Z',
  ...changes,
});

/** A promise and its resolver, for an answer that comes when the test says. */
function later<T = void>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((done) => (resolve = done));
  return { promise, resolve };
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

  it('sends once when Enter is pressed twice in the subject', async () => {
    resizableWindow(false);
    const answer = later();
    const server = composeServer({
      extra: ({ method, path }) =>
        method === 'POST' && path === '/v1/mail/messages' ? answer.promise.then(() => ({ status: 201, body: aFull({ id: 'sent-1' }) })) : undefined,
    });
    writeSafetyCopy(composeKey(), aCopy());
    renderComposeRoutes();
    await waitFor(() => expect(bodyEditor().textContent).toContain('متن دیروز'));
    act(() => subjectBox().focus());
    await userEvent.keyboard('{Enter}{Enter}');
    await waitFor(() => expect(server.count('POST', '/v1/mail/messages')).toBe(1));
    answer.resolve();
    await screen.findByText('/panel/messages');
    await userEvent.keyboard('{Enter}');
    expect(server.count('POST', '/v1/mail/messages')).toBe(1);
    expect(copyKeys()).toEqual([]);
  });

  it('shows the kept copy at once and keeps it while the directory is slow, adding what is typed meanwhile', async () => {
    resizableWindow(false);
    const directory = later();
    composeServer({ directory: directory.promise });
    writeSafetyCopy(composeKey(), aCopy());
    renderComposeRoutes();
    await waitFor(() => expect(bodyEditor().textContent).toContain('متن دیروز'));
    expect(subjectBox().value).toBe('نامه دیروز');
    typeInBody(' و امروز');
    await waitFor(() => expect(theCopy()?.content).toContain('متن دیروز و امروز'));
    expect(theCopy()).toMatchObject({ subject: 'نامه دیروز', to: ['user-sara'] });
    directory.resolve();
    const to = screen.getByText('به (الزامی)').parentElement!;
    await waitFor(() => expect(to.textContent).toContain('سارا احمدی'));
  });
});
