import { act, configure, screen, waitFor, within } from '@testing-library/react';
import type { Editor } from '@tiptap/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { stopFakeApiServer } from '../../core/api/fake-api-server';
import type { FullMessage } from '../api';
import { mailKeys } from '../queries';
import { aFull, ME, type Recorded } from '../test-mail';
import { getTenantDomain } from '../../core/config/runtime-config';
import { bodyEditor, composeServer, renderComposeRoutes, resizableWindow } from './compose-test-rig';
import { readSafetyCopy, safetyCopyKey, writeSafetyCopy } from './safety-copy';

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
  resizableWindow(false);
});
afterEach(() => {
  stopFakeApiServer();
  Object.values(toast).forEach((fn) => fn.mockReset());
  localStorage.clear();
});

const DRAFT_PATH = '/panel/messages?type=draft&id=d1';

function typeInBody(text: string) {
  const editor = (bodyEditor() as HTMLElement & { editor?: Editor }).editor!;
  act(() => void editor.commands.insertContentAt(editor.state.doc.content.size - 1, text));
}

/** One stored draft with versions: a PATCH from the stored version makes the next, an older one is refused. */
function draftWorld(extra?: (request: Recorded) => { status: number; body?: unknown } | undefined) {
  let draft: FullMessage = aFull({
    id: 'd1',
    status: 'draft',
    version: 1,
    subject: 'پیش‌نویس',
    body: '<p>آغاز</p>',
    recipients: [{ userId: 'user-sara', user: { fullName: 'سارا احمدی' }, recipientType: 'to', read: false }],
    sender: { id: ME, fullName: 'من', avatarUrl: null },
  });
  const conflict = () => ({ status: 409, body: { type: 'about:blank', title: 'Conflict', status: 409, code: 'VERSION_CONFLICT', currentVersion: draft.version } });
  const server = composeServer({
    extra: (request) => {
      const answer = extra?.(request);
      if (answer) return answer;
      const { method, path, body } = request;
      const sent = body as { version?: number; body?: string } | undefined;
      if (method === 'GET' && path === '/v1/mail/messages/d1') return { status: 200, body: draft };
      if (method === 'PATCH' && path === '/v1/mail/drafts/d1') {
        if (sent?.version !== draft.version) return conflict();
        draft = { ...draft, body: sent.body ?? '', version: draft.version + 1, updatedAt: '2026-12-18T09:00:00.000Z' };
        return { status: 200, body: draft };
      }
      if (method === 'POST' && path === '/v1/mail/messages') {
        if (sent?.version !== draft.version) return conflict();
        return { status: 201, body: { ...draft, status: 'sent' } };
      }
      return undefined;
    },
  });
  return { server, current: () => draft };
}

describe('the draft editor', () => {
  it('reopens a draft saved with "ذخیره و خروج" with the saved text, and sends it from the saved version', async () => {
    const { server } = draftWorld();
    const { router, client } = renderComposeRoutes(DRAFT_PATH);
    await waitFor(() => expect(bodyEditor().textContent).toContain('آغاز'));
    typeInBody(' و ادامه');
    await act(() => router.navigate('/panel/messages?type=sent'));
    const dialog = await screen.findByRole('alertdialog', { name: 'تغییرات ذخیره نشده' });
    await userEvent.click(within(dialog).getByRole('button', { name: 'ذخیره و خروج' }));
    await screen.findByText('/panel/messages?type=sent');
    // The drafts list was cached before the save, as it is when a person comes back to it.
    expect(client.getQueryData<FullMessage>(mailKeys.message('d1'))?.version).toBe(2);

    await act(() => router.navigate(DRAFT_PATH));
    await waitFor(() => expect(bodyEditor().textContent).toContain('آغاز و ادامه'));
    await userEvent.click(screen.getByRole('button', { name: 'ارسال' }));
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith('پیام با موفقیت ارسال شد'));
    const sends = server.requests.filter((r) => r.method === 'POST' && r.path === '/v1/mail/messages');
    expect(sends.map((r) => r.body)).toEqual([expect.objectContaining({ draftId: 'd1', version: 2, body: expect.stringContaining('آغاز و ادامه') })]);
  });

  it('refuses to send a draft changed elsewhere since it was opened, showing the conflict and keeping the text', async () => {
    const world = draftWorld();
    renderComposeRoutes(DRAFT_PATH);
    await waitFor(() => expect(bodyEditor().textContent).toContain('آغاز'));
    typeInBody(' از این پنجره');
    // Another window saves the same draft meanwhile.
    await fetch('https://alborz.localhost/v1/mail/drafts/d1', { method: 'PATCH', body: JSON.stringify({ version: 1, body: '<p>از پنجره دیگر</p>' }) });
    expect(world.current().version).toBe(2);
    await userEvent.click(screen.getByRole('button', { name: 'ارسال' }));
    await screen.findByText('نسخه پیش‌نویس با سرور مطابقت ندارد.');
    expect(toast.error).toHaveBeenCalledWith('خطا در ارسال پیام');
    expect(bodyEditor().textContent).toContain('آغاز از این پنجره');
  });

  it('keeps the open draft and its text when a refetch fails, showing the failure with a retry', async () => {
    let failing = false;
    draftWorld(({ method, path }) =>
      failing && method === 'GET' && path === '/v1/mail/messages/d1'
        ? { status: 500, body: { type: 'about:blank', title: 'Server error', status: 500, code: 'INTERNAL' } }
        : undefined,
    );
    const { client } = renderComposeRoutes(DRAFT_PATH);
    await waitFor(() => expect(bodyEditor().textContent).toContain('آغاز'));
    typeInBody(' نوشته‌ی تازه');
    failing = true;
    await act(() => client.invalidateQueries({ queryKey: mailKeys.message('d1') }));
    const failure = await screen.findByRole('alert');
    expect(bodyEditor().textContent).toContain('آغاز نوشته‌ی تازه');
    failing = false;
    await userEvent.click(within(failure).getByRole('button', { name: 'تلاش دوباره' }));
    await waitFor(() => expect(screen.queryByRole('alert')).toBeNull());
    expect(bodyEditor().textContent).toContain('آغاز نوشته‌ی تازه');
  });

  it.each([
    { choice: 'نگه داشتن متن من', shown: 'متن من', patched: { version: 2, body: expect.stringContaining('متن من') } },
    { choice: 'باز کردن نسخه ذخیره‌شده', shown: 'از پنجره دیگر', patched: null },
  ])('after a reload over a draft changed elsewhere, "$choice" decides, and no conflict comes back', async ({ choice, shown, patched }) => {
    const world = draftWorld();
    await fetch('https://alborz.localhost/v1/mail/drafts/d1', { method: 'PATCH', body: JSON.stringify({ version: 1, body: '<p>از پنجره دیگر</p>' }) });
    const key = safetyCopyKey(getTenantDomain() ?? window.location.host, ME, { kind: 'draft', id: 'd1' });
    writeSafetyCopy(key, { draftId: 'd1', version: 1, subject: 'پیش‌نویس', content: '<p>متن من</p>', to: ['user-sara'], cc: [], bcc: [], tags: [], attachment_ids: [], attachments: [], savedAt: '' });
    const { router } = renderComposeRoutes(DRAFT_PATH);
    const banner = await screen.findByRole('alert');
    expect(bodyEditor().textContent).toContain('متن من');
    await userEvent.click(within(banner).getByRole('button', { name: choice }));
    expect(screen.queryByRole('alert')).toBeNull();
    await waitFor(() => expect(bodyEditor().textContent).toContain(shown));
    if (patched) {
      await act(() => router.navigate('/panel/messages?type=sent'));
      await userEvent.click(within(await screen.findByRole('alertdialog')).getByRole('button', { name: 'ذخیره و خروج' }));
      await screen.findByText('/panel/messages?type=sent');
      expect(world.server.requests.filter((r) => r.method === 'PATCH').at(-1)?.body).toMatchObject(patched);
      expect(world.current().version).toBe(3);
    } else {
      expect(readSafetyCopy(key)).toBeNull();
    }
    expect(screen.queryByText('نسخه پیش‌نویس با سرور مطابقت ندارد.')).toBeNull();
  });
});
