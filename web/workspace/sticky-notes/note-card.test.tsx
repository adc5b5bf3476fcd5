import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import type { NoteChange } from './model';
import { KeyboardHint, NoteCard } from './note-card';
import { testNote } from './test-notes';

const commands = { setColor: () => {}, rename: () => {}, toggleShown: () => {}, remove: () => {} };

/** The card on a board that takes each change at once, as the board's saver does. */
function Board({ x, onChange }: { x: number; onChange(id: string, change: NoteChange): void }) {
  const [note, setNote] = useState(() => testNote({ title: 'خرید', body: '[ ] نان\n[ ] شیر', position: { x, y: 100 } }));
  return (
    <>
      <KeyboardHint />
      <NoteCard
        note={note}
        front={false}
        theme="light"
        board={{ width: 1000, height: 600 }}
        commands={commands}
        drafts={{ holdDraft: () => () => {} }}
        onDiscard={() => {}}
        onFront={() => {}}
        onChange={(id, change) => {
          onChange(id, change);
          setNote((current) => ({ ...current, ...change }));
        }}
        onGesture={() => {}}
      />
    </>
  );
}

function renderCard(x = 100) {
  const onChange = vi.fn();
  render(<Board x={x} onChange={onChange} />);
  return { card: screen.getByRole('article', { name: 'نوت خرید' }), onChange };
}

describe('a note card by keyboard', () => {
  it.each([
    { keys: '{ArrowRight}', expected: [{ position: { x: 110, y: 100 } }] },
    { keys: '{Shift>}{ArrowUp}{/Shift}', expected: [{ position: { x: 100, y: 99 } }] },
    { keys: '{Alt>}{ArrowDown}{/Alt}', expected: [{ size: { width: 400, height: 260 } }] },
    { keys: '{ArrowLeft}{ArrowLeft}', expected: [{ position: { x: 90, y: 100 } }, { position: { x: 80, y: 100 } }] },
  ])('hands on what $keys does to the focused card', async ({ keys, expected }) => {
    const { card, onChange } = renderCard();
    card.focus();
    await userEvent.keyboard(keys);
    expect(onChange.mock.calls).toEqual(expected.map((change) => ['note-1', change]));
  });

  it('hands on nothing when the card already touches the edge it is moved against', async () => {
    const { card, onChange } = renderCard(0);
    card.focus();
    await userEvent.keyboard('{ArrowLeft}');
    expect(onChange).not.toHaveBeenCalled();
  });

  it('leaves arrow keys in its to-do items to the text', async () => {
    const { onChange } = renderCard();
    screen.getByRole('textbox', { name: 'آیتم ۱' }).focus();
    await userEvent.keyboard('{ArrowRight}{Shift>}{ArrowLeft}{/Shift}{Alt>}{ArrowRight}{/Alt}');
    expect(onChange).not.toHaveBeenCalled();
  });

  it('is reached by Tab and tells in Persian how it moves', async () => {
    const { card } = renderCard();
    await userEvent.tab();
    expect(document.activeElement).toBe(card);
    expect(document.getElementById(card.getAttribute('aria-describedby')!)!.textContent).toContain('کلیدهای جهت‌نما نوت را ۱۰ پیکسل جابه‌جا می‌کنند');
  });
});
