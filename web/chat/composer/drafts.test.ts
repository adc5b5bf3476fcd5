import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { composerDraftKey, DRAFT_SAVE_DELAY_MS, DraftWriter, loadDraft, saveDraft } from './drafts';

const KEY = composerDraftKey('u1', 'c1');

beforeEach(() => localStorage.clear());
afterEach(() => vi.useRealTimers());

describe('composer drafts', () => {
  it('keys a draft by person and conversation, and a thread by its root', () => {
    expect(KEY).toBe('braxo-desk.chat.composer-draft.u1.c1');
    expect(composerDraftKey('u1', 'c1', 'r9')).toBe('braxo-desk.chat.composer-draft.u1.c1.r9');
  });

  it.each([
    { case: 'text', html: '<p>سلام</p>', stored: '<p>سلام</p>' },
    { case: 'a mention alone', html: '<p><span data-type="mention" data-id="u2" data-label="مریم"></span></p>', stored: '<p><span data-type="mention" data-id="u2" data-label="مریم"></span></p>' },
    { case: 'blank paragraphs, which remove the draft', html: '<p> </p><p></p>', stored: null },
    { case: 'a draft over 50 KiB, which keeps the shorter one', html: `<p>${'ب'.repeat(60_000)}</p>`, stored: '<p>قبلی</p>' },
  ])('stores $case', ({ html, stored }) => {
    localStorage.setItem(KEY, '<p>قبلی</p>');
    saveDraft('u1', 'c1', html);
    expect(localStorage.getItem(KEY)).toBe(stored);
  });

  it('ignores storage that refuses to write or read', () => {
    const broken = { getItem: () => { throw new Error('denied'); }, setItem: () => { throw new Error('full'); }, removeItem: () => { throw new Error('denied'); } } as unknown as Storage;
    expect(() => saveDraft('u1', 'c1', '<p>x</p>', broken)).not.toThrow();
    expect(loadDraft('u1', 'c1', broken)).toBe('');
  });

  it('writes the last text once, 400 ms after the last change', () => {
    vi.useFakeTimers();
    const writer = new DraftWriter('u1', 'c1');
    writer.changed('<p>س</p>');
    vi.advanceTimersByTime(DRAFT_SAVE_DELAY_MS - 1);
    writer.changed('<p>سل</p>');
    vi.advanceTimersByTime(DRAFT_SAVE_DELAY_MS - 1);
    expect(localStorage.getItem(KEY)).toBeNull();
    vi.advanceTimersByTime(1);
    expect(localStorage.getItem(KEY)).toBe('<p>سل</p>');
  });

  it('writes at once when flushed, so leaving within 400 ms of typing keeps the text', () => {
    vi.useFakeTimers();
    const writer = new DraftWriter('u1', 'c1');
    writer.changed('<p>نیمه</p>');
    writer.flush();
    expect(localStorage.getItem(KEY)).toBe('<p>نیمه</p>');
  });

  it('drops what is pending and the stored draft when the message is sent', () => {
    vi.useFakeTimers();
    localStorage.setItem(KEY, '<p>قبلی</p>');
    const writer = new DraftWriter('u1', 'c1');
    writer.changed('<p>فرستاده</p>');
    writer.discard();
    vi.advanceTimersByTime(DRAFT_SAVE_DELAY_MS);
    expect(localStorage.getItem(KEY)).toBeNull();
  });
});
