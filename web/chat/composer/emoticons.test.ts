import { Editor } from '@tiptap/core';
import StarterKit from '@tiptap/starter-kit';
import { describe, expect, it } from 'vitest';
import { emoticonAtEnd, Emoticons } from './emoticons';

describe('emoticons', () => {
  it.each([
    { typed: ':) ', emoji: '😊' },
    { typed: 'سلام :-) ', emoji: '😊' },
    { typed: '>:( ', emoji: '😠' },
    { typed: 'O:) ', emoji: '😇' },
    { typed: "خیلی بد :'( ", emoji: '😢' },
    { typed: '<3 ', emoji: '❤️' },
    { typed: 'XD ', emoji: '😆' },
    { typed: 'B-) ', emoji: '😎' },
  ])('turns "$typed" into $emoji', ({ typed, emoji }) => {
    expect(emoticonAtEnd(typed)?.emoji).toBe(emoji);
  });

  it.each([
    { case: 'inside a word', typed: 'http:/ ' },
    { case: 'without the space after it', typed: ':)' },
    { case: 'glued to a letter before it', typed: 'a:) ' },
  ])('leaves an emoticon $case alone', ({ typed }) => {
    expect(emoticonAtEnd(typed)).toBeNull();
  });

  it('replaces the emoticon and keeps the space as it is typed in the editor', () => {
    const editor = new Editor({ extensions: [StarterKit, Emoticons], content: '<p></p>' });
    const type = (text: string) => {
      for (const character of text) {
        const { from, to } = editor.state.selection;
        // Typing goes through the view's text input handler, which is where input rules run.
        const handled = editor.view.someProp('handleTextInput', (handler) => handler(editor.view, from, to, character, () => editor.state.tr.insertText(character, from, to)));
        if (!handled) editor.view.dispatch(editor.state.tr.insertText(character, from, to));
      }
    };
    type(':) سلام ;) ');
    expect(editor.getText()).toBe('😊 سلام 😉 ');
    editor.destroy();
  });
});
