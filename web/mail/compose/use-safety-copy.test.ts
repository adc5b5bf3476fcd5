import { renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DraftStore, type DraftFields } from './draft-store';
import { readSafetyCopy, safetyCopyKey, type SafetyCopy } from './safety-copy';
import { CHECKPOINT_FAILED, useSafetyCopy } from './use-safety-copy';

const toast = vi.hoisted(() => ({ error: vi.fn() }));
vi.mock('sonner', () => ({ toast }));

const checkpoints: (() => void | Promise<void>)[] = [];
vi.mock('../../core/session/organization-switch', () => ({
  registerDraftCheckpoint: (checkpoint: () => void) => {
    checkpoints.push(checkpoint);
    return () => checkpoints.splice(checkpoints.indexOf(checkpoint), 1);
  },
}));

const KEY = safetyCopyKey('alborz.localhost', 'u1', { kind: 'compose' });

function setUp(key = KEY) {
  const editor = { content: '' };
  const fields = (): DraftFields => ({ subject: '', content: editor.content, to: [], cc: [], bcc: [], tags: [], attachmentIds: [] });
  const store = new DraftStore({ create: vi.fn(), update: vi.fn() }, fields);
  const build = (): SafetyCopy => ({ ...fields(), draftId: null, version: null, attachment_ids: [], attachments: [], savedAt: '' });
  const { result, unmount, rerender } = renderHook(({ slot }) => useSafetyCopy(slot, store, build), { initialProps: { slot: key } });
  const type = (content: string) => {
    editor.content = content;
    store.markEdited();
    result.current.touch();
  };
  return { writer: () => result.current, type, editor, unmount, rerender };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  localStorage.clear();
  checkpoints.length = 0;
  vi.restoreAllMocks();
  toast.error.mockReset();
});

describe('the draft safety copy writer', () => {
  it('writes the text as it is 2 s after an edit, also while typing goes on', () => {
    const { type } = setUp();
    type('<p>ا</p>');
    vi.advanceTimersByTime(1999);
    expect(readSafetyCopy(KEY)).toBeNull();
    type('<p>اول</p>');
    vi.advanceTimersByTime(1);
    expect(readSafetyCopy(KEY)?.content).toBe('<p>اول</p>');
    type('<p>اول و دوم</p>');
    vi.advanceTimersByTime(2000);
    expect(readSafetyCopy(KEY)?.content).toBe('<p>اول و دوم</p>');
  });

  it("keeps the copy at an organization switch's checkpoint, which then covers the unload prompt until the next edit", async () => {
    const { type, writer, editor } = setUp();
    type('<p>پیش از تعویض</p>');
    editor.content = '<p>آخرین ثانیه</p>';
    for (const checkpoint of checkpoints) await checkpoint();
    expect(readSafetyCopy(KEY)?.content).toBe('<p>آخرین ثانیه</p>');
    expect(writer().coveredByCheckpoint()).toBe(true);
    type('<p>بعد</p>');
    expect(writer().coveredByCheckpoint()).toBe(false);
  });

  it('writes nothing for a clean draft, and a pending write is kept when the page goes', () => {
    const first = setUp();
    first.writer().writeNow();
    expect(readSafetyCopy(KEY)).toBeNull();
    first.type('<p>نیمه</p>');
    first.unmount();
    expect(readSafetyCopy(KEY)?.content).toBe('<p>نیمه</p>');
  });

  it('stops an organization switch when a full storage does not keep the copy, and leaving still asks', async () => {
    const { type, writer } = setUp();
    type('<p>نباید گم شود</p>');
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    });
    const runCheckpoints = async () => {
      for (const checkpoint of checkpoints) await checkpoint();
    };
    await expect(runCheckpoints()).rejects.toThrow('Draft checkpoint error');
    expect(writer().coveredByCheckpoint()).toBe(false);
    expect(toast.error).toHaveBeenCalledWith(CHECKPOINT_FAILED);
  });

  it("writes the copy only in its own organization's slot, also when the page hides after a switch", () => {
    const other = safetyCopyKey('zagros.localhost', 'u1', { kind: 'compose' });
    const { type, rerender } = setUp();
    type('<p>متن البرز</p>');
    rerender({ slot: other });
    window.dispatchEvent(new Event('pagehide'));
    expect(readSafetyCopy(other)).toBeNull();
    expect(readSafetyCopy(KEY)?.content).toBe('<p>متن البرز</p>');
  });
});
