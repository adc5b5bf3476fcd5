import { afterEach, describe, expect, it } from 'vitest';
import { readSafetyCopy, safetyCopyKey, writeSafetyCopy, type SafetyCopy } from './safety-copy';

const copy: SafetyCopy = {
  draftId: null,
  version: null,
  subject: 'گزارش',
  content: '<p>متن</p>',
  to: ['u1'],
  cc: [],
  bcc: [],
  tags: ['کار'],
  attachment_ids: ['a1'],
  attachments: [{ id: 'a1', name: 'x.pdf', sizeBytes: 10, mimeType: 'application/pdf' }],
  savedAt: '2026-12-15T10:00:00.000Z',
};

afterEach(() => localStorage.clear());

describe('the draft safety copy', () => {
  it('keeps one copy per organization, person and draft', () => {
    const keys = [
      safetyCopyKey('alborz.localhost', 'u1', { kind: 'compose' }),
      safetyCopyKey('zagros.localhost', 'u1', { kind: 'compose' }),
      safetyCopyKey('alborz.localhost', 'u2', { kind: 'compose' }),
      safetyCopyKey('alborz.localhost', 'u1', { kind: 'draft', id: 'd1' }),
    ];
    expect(new Set(keys).size).toBe(4);
    writeSafetyCopy(keys[0]!, copy);
    expect(readSafetyCopy(keys[0]!)).toEqual(copy);
    expect(keys.slice(1).map(readSafetyCopy)).toEqual([null, null, null]);
  });

  it.each([
    ['a subject that is not text', JSON.stringify({ ...copy, subject: 3 }), null],
    ['unreadable JSON', '{', null],
    ['odd fields, which read as empty', JSON.stringify({ subject: 's', to: 'u1', attachments: [{ id: 3 }] }), { subject: 's', to: [], attachments: [] }],
  ])('reads %s', (_name, stored, expected) => {
    const key = safetyCopyKey('alborz.localhost', 'u1', { kind: 'compose' });
    localStorage.setItem(key, stored);
    const read = readSafetyCopy(key);
    if (expected === null) expect(read).toBeNull();
    else expect(read).toMatchObject(expected);
  });
});
