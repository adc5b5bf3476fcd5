import { describe, expect, it } from 'vitest';
import { chosenPictureProblem } from './picture-choice';

describe('a chosen picture file', () => {
  it.each([
    { case: 'a PNG of 5 MiB', type: 'image/png', size: 5 * 1024 * 1024, problem: null },
    { case: 'a GIF', type: 'image/gif', size: 10, problem: null },
    { case: 'a text file', type: 'text/plain', size: 10, problem: 'لطفاً یک فایل تصویری انتخاب کنید' },
    { case: 'a file of no known type', type: '', size: 10, problem: 'لطفاً یک فایل تصویری انتخاب کنید' },
    { case: 'a picture the storage does not take', type: 'image/bmp', size: 10, problem: 'فایل باید یک تصویر باشد' },
    { case: 'a picture one byte over 5 MiB', type: 'image/jpeg', size: 5 * 1024 * 1024 + 1, problem: 'حجم فایل نباید بیشتر از ۵ مگابایت باشد' },
  ])('$case', ({ type, size, problem }) => {
    expect(chosenPictureProblem({ type, size })).toBe(problem);
  });
});
