import { describe, expect, it } from 'vitest';
import { embedPreview, readEmbed, writeEmbed } from './embed';
import { YELLOW, type StickyNote } from './model';
import { testNote } from './test-notes';

const note = (fields: Partial<StickyNote> = {}): StickyNote =>
  testNote({
    title: 'خرید "ماهانه" & <فوری>',
    body: '<p>نان</p>',
    colors: { id: 'color-blue', colorHeader: '#9BD1DE', colorBody: '#A6DCE9', colorText: '#18181A' },
    size: { width: 320, height: 180 },
    ...fields,
  });

describe('the note embed', () => {
  it('writes a rich note and reads back the same fields, quotes and signs included', () => {
    const html = writeEmbed(note());
    expect(html).toContain('data-title="خرید &quot;ماهانه&quot; &amp; &lt;فوری>"');
    expect(readEmbed(html)).toEqual({
      noteId: 'note-1',
      title: 'خرید "ماهانه" & <فوری>',
      colors: note().colors,
      width: 320,
      height: 180,
      mode: 'rich',
      body: '<p>نان</p>',
    });
  });

  it('carries a list as escaped lines in its payload', () => {
    const body = '[x] a < b & c\n[ ] </pre><img src=x onerror=alert(1)>';
    const html = writeEmbed(note({ body }));
    expect(html).toContain('<pre class="sticky-note-todo-payload">[x] a &lt; b &amp; c\n[ ] &lt;/pre&gt;&lt;img');
    expect(readEmbed(html)).toMatchObject({ mode: 'todo', body });
  });

  it.each([
    { name: 'size missing or not positive', attributes: 'data-width="-4" data-height="abc"', expected: { width: 400, height: 250 } },
    { name: 'size under the minimum', attributes: 'data-width="50" data-height="60"', expected: { width: 200, height: 120 } },
    {
      name: 'colours that are not plain hex or rgb()',
      attributes: 'data-color-header="red;background:url(https://x)" data-color-body="rgb(1, 2, 3)" data-color-text="expression(alert(1))"',
      expected: { colors: { id: 'color-yellow', colorHeader: YELLOW.colorHeader, colorBody: 'rgb(1, 2, 3)', colorText: YELLOW.colorText } },
    },
    { name: 'a list payload without a mode', attributes: '', content: '<pre class="sticky-note-todo-payload">[ ] a</pre>', expected: { mode: 'todo', body: '[ ] a' } },
  ])('reads an embed with $name', ({ attributes, content, expected }) => {
    expect(readEmbed(`<div data-type="sticky-note" data-note-id="n" ${attributes}>${content ?? '<p>x</p>'}</div>`)).toMatchObject(expected);
  });

  it.each([
    { name: 'ordinary text', html: '<p>sticky-note</p>' },
    { name: 'an embed without a note id', html: '<div data-type="sticky-note"><p>x</p></div>' },
    { name: 'an embed with more beside it', html: '<div data-type="sticky-note" data-note-id="n"></div><p>and more</p>' },
    { name: 'a nested embed', html: '<p><div data-type="sticky-note" data-note-id="n"></div></p>x' },
  ])('is not an embed: $name', ({ html }) => {
    expect(readEmbed(html)).toBeNull();
  });

  it.each([
    { name: 'the title', html: writeEmbed(note({ title: 'جلسه' })), preview: '📝 جلسه' },
    { name: 'the first body line when the title is missing', html: '<div data-type="sticky-note" data-note-id="n"><p></p><p>خط اول</p></div>', preview: '📝 خط اول' },
    { name: 'the fallback', html: '<div data-type="sticky-note" data-note-id="n"></div>', preview: '📝 یادداشت' },
    { name: 'an embed that cannot be read', html: '<div data-type="sticky-note"></div>', preview: '📝 یادداشت' },
    { name: 'a long title cut to 80 characters', html: writeEmbed(note({ title: 'ن'.repeat(100) })), preview: `📝 ${'ن'.repeat(80)}` },
  ])('previews $name', ({ html, preview }) => {
    expect(embedPreview(html)).toBe(preview);
  });
});
