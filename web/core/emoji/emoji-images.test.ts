import { describe, expect, it } from 'vitest';
import { cutText, drawEmojiInHtml, emojiImageNames, isLoneEmoji, recoverMissingEmojiImages, splitEmoji } from './emoji-images';

describe('emoji in text', () => {
  it.each([
    ['plain Persian text', 'سلام دنیا', [{ text: 'سلام دنیا' }]],
    ['an emoji between words', 'عالی 👍 بود', [{ text: 'عالی ' }, { emoji: '👍' }, { text: ' بود' }]],
    ['a skin tone stays with its hand', '👍🏽', [{ emoji: '👍🏽' }]],
    ['a zero-width-joined family is one emoji', '👨‍👩‍👧', [{ emoji: '👨‍👩‍👧' }]],
    ['a flag is one emoji', '🇮🇷', [{ emoji: '🇮🇷' }]],
    ['a keycap is one emoji', '#️⃣', [{ emoji: '#️⃣' }]],
    ['the heart asked for as emoji', '❤️', [{ emoji: '❤️' }]],
    ['a text-style symbol stays text', '© ۱۴۰۳', [{ text: '© ۱۴۰۳' }]],
    ['a plain digit stays text', 'ساعت 10', [{ text: 'ساعت 10' }]],
  ])('%s', (_name, text, parts) => {
    expect(splitEmoji(text)).toEqual(parts);
  });

  it('a lone emoji is told apart from an emoji in a sentence', () => {
    expect(isLoneEmoji(' 😂 ')).toBe(true);
    expect(isLoneEmoji('😂😂')).toBe(false);
    expect(isLoneEmoji('ها 😂')).toBe(false);
  });

  it('cuts text between characters, never inside an emoji', () => {
    expect(cutText('ab😂c', 3)).toBe('ab😂');
    expect(cutText('سلام', 10)).toBe('سلام');
  });
});

describe('emoji image files', () => {
  it.each([
    ['a single code point', '😀', ['1f600']],
    ['the presentation selector is dropped outside joined sequences', '❤️', ['2764']],
    ['a keycap keeps its combining mark', '#️⃣', ['23-20e3']],
    ['a joined sequence tries its full name, then without selectors', '🏳️‍🌈', ['1f3f3-fe0f-200d-1f308', '1f3f3-200d-1f308']],
    ['a joined sequence without selectors has one name', '👨‍👩‍👧', ['1f468-200d-1f469-200d-1f467']],
  ])('%s', (_name, emoji, names) => {
    expect(emojiImageNames(emoji)).toEqual(names);
  });
});

describe('emoji in message HTML', () => {
  it('draws emoji as images with the character as their text, leaving code alone', () => {
    const html = drawEmojiInHtml('<p>خوب <strong>👍</strong></p><pre><code>😀</code></pre>', 20);
    const box = document.createElement('div');
    box.innerHTML = html;
    const image = box.querySelector('strong img.emoji') as HTMLImageElement;
    expect(image.alt).toBe('👍');
    expect(image.getAttribute('src')).toBe('/emoji/1f44d.svg');
    expect(image.width).toBe(20);
    expect(image.getAttribute('loading')).toBe('lazy');
    expect(box.querySelector('code')!.textContent).toBe('😀');
    expect(box.textContent).toBe('خوب 😀');
  });

  it('leaves HTML without emoji as it is', () => {
    const html = '<p class="x">سلام <a href="https://example.com">پیوند</a></p>';
    expect(drawEmojiInHtml(html)).toBe(html);
  });

  it('an image the set lacks tries its other name, then shows the character', () => {
    const stop = recoverMissingEmojiImages();
    const box = document.createElement('div');
    box.innerHTML = drawEmojiInHtml('<p>🏳️‍🌈</p>');
    document.body.append(box);
    const image = box.querySelector('img')!;
    image.dispatchEvent(new Event('error'));
    expect(image.getAttribute('src')).toBe('/emoji/1f3f3-200d-1f308.svg');
    image.dispatchEvent(new Event('error'));
    expect(box.querySelector('img')).toBeNull();
    expect(box.textContent).toBe('🏳️‍🌈');
    stop();
    box.remove();
  });
});
