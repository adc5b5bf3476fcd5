import { describe, expect, it } from 'vitest';
import { templateInputOf } from './template-form';

const form = { title: ' دعوت ', category: '  ', description: ' جلسه ', content: '<p>سلام</p>' };

describe('the template form', () => {
  it.each([
    ['a full form, trimmed, blanks as null', form, { title: 'دعوت', category: null, description: 'جلسه', content: '<p>سلام</p>' }],
    ['a blank title', { ...form, title: '  ' }, 'عنوان قالب الزامی است'],
    ['only empty paragraphs', { ...form, content: '<p></p><p> </p><p><br></p>' }, 'محتوای قالب الزامی است'],
  ])('%s', (_name, input, expected) => {
    expect(templateInputOf(input)).toEqual(expected);
  });
});
