import { describe, expect, it } from 'vitest';
import { keyboardStep, type ArrowPress } from './geometry';

const BOARD = { width: 1000, height: 600 };
const CARD = { x: 100, y: 100, width: 400, height: 250 };
const press = (key: string, modifiers: Partial<ArrowPress> = {}): ArrowPress => ({ key, shiftKey: false, altKey: false, ctrlKey: false, metaKey: false, ...modifiers });

describe('a key pressed on a focused card', () => {
  it.each([
    { name: 'right moves it 10 px right', card: CARD, press: press('ArrowRight'), expected: { position: { x: 110, y: 100 } } },
    { name: 'left moves it 10 px left', card: CARD, press: press('ArrowLeft'), expected: { position: { x: 90, y: 100 } } },
    { name: 'up moves it 10 px up', card: CARD, press: press('ArrowUp'), expected: { position: { x: 100, y: 90 } } },
    { name: 'down moves it 10 px down', card: CARD, press: press('ArrowDown'), expected: { position: { x: 100, y: 110 } } },
    { name: 'Shift moves it 1 px', card: CARD, press: press('ArrowRight', { shiftKey: true }), expected: { position: { x: 101, y: 100 } } },
    { name: 'left stops at the board’s left edge', card: { ...CARD, x: 5 }, press: press('ArrowLeft'), expected: { position: { x: 0, y: 100 } } },
    { name: 'right stops with the card touching the right edge', card: { ...CARD, x: 595 }, press: press('ArrowRight'), expected: { position: { x: 600, y: 100 } } },
    { name: 'down stops with the card touching the bottom', card: { ...CARD, y: 345 }, press: press('ArrowDown'), expected: { position: { x: 100, y: 350 } } },
    { name: 'Alt and right widen it', card: CARD, press: press('ArrowRight', { altKey: true }), expected: { size: { width: 410, height: 250 } } },
    { name: 'Alt and up shorten it', card: CARD, press: press('ArrowUp', { altKey: true }), expected: { size: { width: 400, height: 240 } } },
    { name: 'Alt, Shift and down lengthen it by 1 px', card: CARD, press: press('ArrowDown', { altKey: true, shiftKey: true }), expected: { size: { width: 400, height: 251 } } },
    { name: 'Alt and left stop at the smallest width', card: { ...CARD, width: 205 }, press: press('ArrowLeft', { altKey: true }), expected: { size: { width: 200, height: 250 } } },
    { name: 'Alt and right stop at the board’s edge', card: { ...CARD, x: 600 }, press: press('ArrowRight', { altKey: true }), expected: { size: { width: 400, height: 250 } } },
  ])('$name', ({ card, press: pressed, expected }) => {
    expect(keyboardStep(card, pressed, BOARD)).toEqual(expected);
  });

  it.each([
    { name: 'a letter', press: press('a') },
    { name: 'Enter', press: press('Enter') },
    { name: 'Control and an arrow', press: press('ArrowRight', { ctrlKey: true }) },
    { name: 'Command and an arrow', press: press('ArrowLeft', { metaKey: true }) },
  ])('$name leaves it alone', ({ press: pressed }) => {
    expect(keyboardStep(CARD, pressed, BOARD)).toBeNull();
  });
});
