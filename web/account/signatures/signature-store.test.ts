import { afterEach, describe, expect, it } from 'vitest';
import { addSignature, loadSignatures, makeDefault, removeSignature, sampleSignatures, saveSignatures, signaturesKey, updateSignature } from './signature-store';

const now = new Date('2026-12-15T10:00:00.000Z');
const samples = () => sampleSignatures(now, 'علی رضایی');
afterEach(() => localStorage.clear());

describe('signatures', () => {
  it('are kept per organization and person and read back after a reload', () => {
    const mine = signaturesKey('alborz.localhost', 'u1');
    const list = addSignature(samples(), { name: ' کاری ', content: 'علی' }, 's1', now);
    saveSignatures(mine, list);
    expect(loadSignatures(mine, samples)).toEqual(list);
    expect(loadSignatures(signaturesKey('zagros.localhost', 'u1'), samples)).toEqual(samples());
    expect(loadSignatures(signaturesKey('alborz.localhost', 'u2'), samples)).toEqual(samples());
    localStorage.setItem(mine, '{"broken"');
    expect(loadSignatures(mine, samples)).toEqual(samples());
  });

  it.each([
    { name: 'a new one goes first, the default only when alone', run: () => addSignature([], { name: 'الف', content: '' }, 'a', now), ids: ['a'], defaults: ['a'] },
    { name: 'a new one beside others is not the default', run: () => addSignature(samples(), { name: 'ب', content: '' }, 'b', now), ids: ['b', 'sample-main', 'sample-short'], defaults: ['sample-main'] },
    { name: 'removing the default hands the mark on', run: () => removeSignature(samples(), 'sample-main'), ids: ['sample-short'], defaults: ['sample-short'] },
    { name: 'one default at a time', run: () => makeDefault(samples(), 'sample-short'), ids: ['sample-main', 'sample-short'], defaults: ['sample-short'] },
    { name: 'editing keeps the place and the mark', run: () => updateSignature(samples(), 'sample-main', { name: 'تازه', content: 'x' }), ids: ['sample-main', 'sample-short'], defaults: ['sample-main'] },
  ])('$name', ({ run, ids, defaults }) => {
    const list = run();
    expect(list.map((s) => s.id)).toEqual(ids);
    expect(list.filter((s) => s.isDefault).map((s) => s.id)).toEqual(defaults);
  });
});
