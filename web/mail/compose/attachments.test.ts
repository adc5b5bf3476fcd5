import { describe, expect, it } from 'vitest';
import { dropRefusal, takePicked } from './attachments';

const file = (name: string, size = 10) => new File([new Uint8Array(size)], name);
const many = (count: number, name = 'x.pdf') => Array.from({ length: count }, (_, index) => file(`${index}-${name}`));

describe('taking attachments', () => {
  it.each([
    { name: '12 picked with 3 attached adds the first 7', files: many(12), attached: 3, anyType: false, taken: 7 },
    { name: 'a type outside the list is left out', files: [file('a.exe'), file('b.PDF')], attached: 0, anyType: false, taken: 1 },
    { name: 'the inline reply takes any type', files: [file('a.exe')], attached: 0, anyType: true, taken: 1 },
    { name: 'nothing when full', files: many(2), attached: 10, anyType: false, taken: 0 },
  ])('picker: $name', ({ files, attached, anyType, taken }) => {
    const picked = takePicked(files, attached, anyType);
    expect(picked).toEqual(files.filter((f) => anyType || /\.pdf$/i.test(f.name)).slice(0, taken));
  });

  it.each([
    { name: 'accepts files within the limits', files: many(3), attached: 7, refusal: null },
    { name: 'refuses more than ten in all', files: many(4), attached: 7, refusal: 'حداکثر 10 فایل، هر فایل حداکثر 10 مگابایت' },
    { name: 'refuses the whole drop for one wrong type', files: [file('a.pdf'), file('run.sh')], attached: 0, refusal: 'نوع فایل «run.sh» پشتیبانی نمی‌شود' },
    { name: 'refuses a file over 10 MiB', files: [file('big.pdf', 10 * 1024 * 1024 + 1)], attached: 0, refusal: 'حجم فایل «big.pdf» بیش از 10 مگابایت است' },
    { name: 'accepts exactly 10 MiB', files: [file('edge.pdf', 10 * 1024 * 1024)], attached: 0, refusal: null },
  ])('drop: $name', ({ files, attached, refusal }) => {
    expect(dropRefusal(files, attached, false)).toBe(refusal);
  });
});
