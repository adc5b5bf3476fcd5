import { describe, expect, it } from 'vitest';
import { clampPosition, randomPosition, resizeFromCorner, resizeFromTop } from './geometry';
import { displayTitle, isEmptyNote, isTodoBody, paletteEntry, parseTodo, shownColors, stickyNoteSchema, toRichBody, toTodoBody } from './model';

describe('note text rules', () => {
  it.each([
    { name: 'the trimmed title', title: '  خرید  ', body: '<p>متن</p>', shown: 'خرید', empty: false },
    { name: 'the first line of rich text when the title is blank', title: ' ', body: '<p></p><p>  سلام دنیا </p><p>دوم</p>', shown: 'سلام دنیا', empty: false },
    { name: 'an item without its marker', title: null, body: '\n[x] نان\n[ ] شیر', shown: 'نان', empty: false },
    { name: 'the fallback for an empty body', title: null, body: '<p> </p><p><br></p>', shown: 'بدون عنوان', empty: true },
    { name: 'a long title cut to 80 characters', title: 'ب'.repeat(90), body: '', shown: 'ب'.repeat(80), empty: true },
    { name: 'an item that reads like markup', title: null, body: '[ ] <a> tag', shown: '<a> tag', empty: false },
  ])('shows $name', ({ title, body, shown, empty }) => {
    expect(displayTitle({ title, body })).toBe(shown);
    expect(isEmptyNote({ body })).toBe(empty);
  });

  it.each([
    { body: '[ ] a\n\n[x] b', todo: true },
    { body: '<p>[ ] a</p><p>[x] b</p>', todo: true },
    { body: '[ ] a\nplain', todo: false },
    { body: '', todo: false },
    { body: '[]a', todo: false },
  ])('tells whether $body is a list', ({ body, todo }) => {
    expect(isTodoBody(body)).toBe(todo);
  });

  it('converts text to a list and back, keeping existing items and their state', () => {
    const list = toTodoBody('<p>نان</p><p>[x] شیر</p><p></p><p>a &lt; b</p>');
    expect(list).toBe('[ ] نان\n[x] شیر\n[ ] a < b');
    expect(parseTodo(list)).toEqual([
      { done: false, text: 'نان' },
      { done: true, text: 'شیر' },
      { done: false, text: 'a < b' },
    ]);
    expect(toRichBody(list)).toBe('<p>نان</p><p>شیر</p><p>a &lt; b</p>');
  });

  it('decodes a body that arrives JSON-encoded', () => {
    const note = stickyNoteSchema.parse({
      id: 'n', title: null, body: JSON.stringify('[ ] a'), isActive: true,
      colors: { id: 'yellow', colorHeader: '#000', colorBody: '#111', colorText: '#222' },
      position: { x: 0, y: 0 }, size: { width: 400, height: 250 },
    });
    expect(note.body).toBe('[ ] a');
    expect(note.chatLinkedMessageId).toBeNull();
  });

  it('maps colour ids with or without the prefix to the theme, and keeps an unknown id\'s own colours', () => {
    expect(paletteEntry('green')?.id).toBe('color-green');
    expect(shownColors({ id: 'color-red', colorHeader: '#1', colorBody: '#2', colorText: '#3' }, 'dark')).toEqual({ id: 'color-red', colorHeader: '#FF4E4E', colorBody: '#E64545', colorText: '#18181A' });
    const own = { id: 'teal', colorHeader: '#0ff', colorBody: '#0ee', colorText: '#000' };
    expect(shownColors(own, 'dark')).toBe(own);
  });
});

describe('board geometry', () => {
  const board = { width: 1000, height: 600 };

  it.each([
    { name: 'past the right edge', box: { x: 900, y: 10, width: 400, height: 250 }, at: { x: 600, y: 10 } },
    { name: 'above and left of the board', box: { x: -50, y: -5, width: 400, height: 250 }, at: { x: 0, y: 0 } },
    { name: 'below the bottom', box: { x: 10, y: 590, width: 400, height: 250 }, at: { x: 10, y: 350 } },
    { name: 'larger than the board', box: { x: 30, y: 30, width: 1200, height: 700 }, at: { x: 0, y: 0 } },
  ])('keeps a card dragged $name inside', ({ box, at }) => {
    expect(clampPosition(box, board)).toEqual(at);
  });

  it('grows from the corner between the minimum and the board edge', () => {
    const box = { x: 700, y: 400, width: 250, height: 150 };
    expect(resizeFromCorner(box, 900, 900, board)).toEqual({ width: 300, height: 200 });
    expect(resizeFromCorner(box, 10, 10, board)).toEqual({ width: 200, height: 120 });
  });

  it.each([
    { name: 'upwards past the top stops at it, bottom fixed', top: -80, result: { y: 0, height: 300 } },
    { name: 'downwards stops at the minimum height', top: 290, result: { y: 180, height: 120 } },
    { name: 'within the room moves the top', top: 50, result: { y: 50, height: 250 } },
  ])('resizes from the top edge: $name', ({ top, result }) => {
    expect(resizeFromTop({ x: 0, y: 100, width: 300, height: 200 }, top, board)).toEqual(result);
  });

  it.each([
    { window: { width: 1366, height: 820 }, random: 0.999, at: { x: 966, y: 570 } },
    { window: { width: 320, height: 200 }, random: 0.999, at: { x: 0, y: 0 } },
    { window: { width: 800, height: 700 }, random: 0, at: { x: 0, y: 0 } },
  ])('places a new note inside a $window.width × $window.height window', ({ window, random, at }) => {
    expect(randomPosition(window, () => random)).toEqual(at);
  });
});
