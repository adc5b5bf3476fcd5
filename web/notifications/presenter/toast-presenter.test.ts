import { afterEach, describe, expect, it, vi } from 'vitest';
import type { DisplayModel } from '../ipc/notification-model';
import type { ServiceToRendererMessage } from '../ipc/ipc-messages';
import { testUuid } from '../test-kit/sample-events';
import { ToastPresenter, type LockState } from './toast-presenter';
import type { ToastRenderer } from './toast-renderer';

const ORG = 'zagros.localhost';
const target = { organizationId: ORG, target: { type: 'chat-conversation' as const, conversationId: testUuid() } };

function model(): DisplayModel {
  return {
    kind: 'notification',
    organizationId: ORG,
    organizationName: 'زاگرس',
    groupKey: JSON.stringify([ORG, 'chat-conversation', testUuid()]),
    target,
    preview: { level: 'sender-and-preview', organizationName: 'زاگرس', senderName: 'نرگس جعفری', excerpt: 'سلام' },
    eventIds: [testUuid()],
    count: 1,
    actions: [{ type: 'open-target', target }, { type: 'reply', target }],
  };
}

/**
 * `keepsWindow`: like the real shell, which only hides the window, so its page loads once;
 * `loadedBefore`: the window was loaded (and said `ready`) for an earlier service page.
 */
function setup(
  lockState: LockState,
  { answersReady = true, keepsWindow = false, loadedBefore = false, dispatch = vi.fn(async () => {}) } = {},
) {
  const sent: ServiceToRendererMessage[] = [];
  let presenter: ToastPresenter;
  let loaded = loadedBefore;
  const renderer: ToastRenderer = {
    create: vi.fn(async () => {
      if (keepsWindow && loaded) return 'reused' as const;
      loaded = true;
      if (answersReady) queueMicrotask(() => void presenter.handleRendererMessage({ version: 1, type: 'ready' }));
      return 'created' as const;
    }),
    send: vi.fn(async (message: ServiceToRendererMessage) => void sent.push(message)),
    destroy: vi.fn(async () => {}),
  };
  const fallback = vi.fn(async () => {});
  const sound = { play: vi.fn() };
  const onClosed = vi.fn();
  let next = 0;
  presenter = new ToastPresenter({
    renderer,
    fallback,
    sound,
    soundEnabled: () => true,
    actions: { dispatch },
    onClosed,
    lockState,
    popupPosition: () => 'bottom-right',
    theme: () => 'light',
    newId: () => `t${++next}`,
  });
  return { presenter, sent, renderer, fallback, sound, onClosed };
}

afterEach(() => vi.useRealTimers());

describe('toast presenter', () => {
  it('shows nothing while locked and one summary with count 3 and only the open action at unlock', async () => {
    const { presenter, sent, sound } = setup('locked');
    for (let i = 0; i < 3; i += 1) await presenter.present(model());
    expect(sent).toEqual([]);
    expect(sound.play).not.toHaveBeenCalled();
    await presenter.setLockState('unlocked');
    const presents = sent.filter((message) => message.type === 'present');
    expect(presents).toHaveLength(1);
    expect(presents[0]).toMatchObject({
      model: { kind: 'overflow', count: 3, preview: { level: 'organization-only', organizationName: 'زاگرس' }, actions: [{ type: 'open-target', target }] },
    });
    expect(sound.play).toHaveBeenCalled();
  });

  it.each<LockState>(['unknown', 'locked'])('holds notifications back while the lock state is %s, also from the fallback', async (state) => {
    const { presenter, renderer, fallback } = setup(state);
    await presenter.present(model());
    expect(renderer.create).not.toHaveBeenCalled();
    expect(fallback).not.toHaveBeenCalled();
  });

  it('shows what was held back in the kept toast window at unlock, without the fallback', async () => {
    const { presenter, sent, renderer, fallback } = setup('unlocked', { keepsWindow: true });
    await presenter.present(model());
    await presenter.setLockState('locked');
    await presenter.present(model());
    sent.length = 0;
    await presenter.setLockState('unlocked');
    const presents = sent.filter((message) => message.type === 'present');
    expect(presents).toHaveLength(1);
    expect(presents[0]).toMatchObject({ model: { kind: 'overflow', count: 2 } });
    expect(renderer.create).toHaveBeenCalledTimes(2);
    expect(fallback).not.toHaveBeenCalled();
  });

  it('does not take a kept toast window for ready after it reported an error', async () => {
    vi.useFakeTimers();
    const { presenter, sent, fallback } = setup('unlocked', { keepsWindow: true });
    await presenter.present(model());
    sent.length = 0;
    const recovering = presenter.handleRendererMessage({ version: 1, type: 'error', code: 'render-failed' });
    await vi.advanceTimersByTimeAsync(16_000);
    await recovering;
    expect(sent).toEqual([]);
    expect(fallback).toHaveBeenCalledWith('زاگرس', 'نرگس جعفری: سلام');
  });

  it('falls back to an OS notification after the toast window missed ready twice', async () => {
    vi.useFakeTimers();
    const { presenter, renderer, fallback } = setup('unlocked', { answersReady: false });
    const shown = presenter.present(model());
    await vi.advanceTimersByTimeAsync(16_000);
    await shown;
    expect(renderer.create).toHaveBeenCalledTimes(2);
    expect(fallback).toHaveBeenCalledWith('زاگرس', 'نرگس جعفری: سلام');
  });

  it('carries a click through the action exchange once and then closes the toast', async () => {
    const { presenter, sent } = setup('unlocked');
    const handle = await presenter.present(model());
    await presenter.handleRendererMessage({ version: 1, type: 'action', presentationId: handle.id, action: 'open-target' });
    await presenter.handleRendererMessage({ version: 1, type: 'action', presentationId: handle.id, action: 'open-target' });
    expect(sent.filter((message) => message.type === 'dismiss')).toEqual([{ version: 1, type: 'dismiss', presentationId: handle.id }]);
  });

  it('releases a clicked presentation while the main window has not answered yet', async () => {
    const { presenter, onClosed } = setup('unlocked', { dispatch: vi.fn(() => new Promise<void>(() => {})) });
    const handle = await presenter.present(model());
    void presenter.handleRendererMessage({ version: 1, type: 'action', presentationId: handle.id, action: 'open-target' });
    expect(onClosed).toHaveBeenCalledWith(handle.id);
  });

  it('takes a toast window kept from an earlier service page as ready, as that page told the one before', async () => {
    const { presenter, sent, fallback } = setup('unlocked', { keepsWindow: true, loadedBefore: true });
    const shown = model();
    await presenter.present(shown);
    await vi.waitFor(() => expect(sent).toContainEqual(expect.objectContaining({ type: 'present', model: shown })));
    expect(fallback).not.toHaveBeenCalled();
  });
});
