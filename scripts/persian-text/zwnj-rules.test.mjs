import assert from 'node:assert/strict';
import { test } from 'node:test';
import { findMissingZwnj, fixText } from './zwnj-rules.mjs';

// Inputs are written with "|" where a person might have left the non-joiner out, so the
// misspelt form is the input with "|" removed and the right one has U+200C in its place.
const spelt = (text) => text.replaceAll('|', '\u200c');
const misspelt = (text) => text.replaceAll('|', '');

test('puts the non-joiner where standard orthography has it', () => {
  const cases = [
    ['verbal prefix', 'این پیام حذف می|شود'],
    ['negative verbal prefix', 'نمی|توانید وارد شوید'],
    ['plural after a joining letter', 'پیام|های ذخیره|شده'],
    ['plural after a silent h', 'اطلاعیه|ها'],
    ['known compound', 'اشتراک صفحه|نمایش'],
    ['compound with a prefix', 'به|روزرسانی، بی|صدا و پیش|نویس'],
    ['"تر" written apart', 'نسخه|ای تازه|تر'],
    ['several in one sentence', 'پیام|هایی که بدون اینترنت نوشته می|شوند پس از اتصال ارسال می|شوند'],
  ];
  for (const [name, text] of cases) {
    assert.equal(fixText(misspelt(text)), spelt(text), name);
    assert.deepEqual(findMissingZwnj(spelt(text)), [], `${name}: the right form is left alone`);
  }
});

test('joins a prefix or a plural suffix written as a word of its own', () => {
  assert.equal(fixText('شما می توانید'), spelt('شما می|توانید'));
  assert.equal(fixText('مدیریت اعلان ها و گروه های من'), spelt('مدیریت اعلان|ها و گروه|های من'));
});

test('leaves words that only look like a prefix or a plural', () => {
  const words = ['میزبان', 'میکروفون', 'میانه', 'میلیون', 'تنها', 'نهایی', 'هیچ هایلایتی', 'ابزارها', 'کارها', 'بهتر', 'بیشتر'];
  for (const word of words) assert.deepEqual(findMissingZwnj(word), [], word);
});

test('names each missing place with its offset and fix', () => {
  assert.deepEqual(findMissingZwnj('۵ پیامها ذخیرهشده'), [
    { index: 2, found: 'پیامها', fix: spelt('پیام|ها') },
    { index: 9, found: 'ذخیرهشده', fix: spelt('ذخیره|شده') },
  ]);
});
