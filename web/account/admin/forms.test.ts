import { describe, expect, it } from 'vitest';
import { additionSummary, creationSummary, displayName, membersFooter, validateTemporaryPassword, validateUserForm } from './forms';

const valid = { fullName: 'نیما تازه', email: 'nima@alborz.localhost', password: 'long-enough', phone: '', unit: '', role: 'user' as const };

describe('the user form', () => {
  it.each([
    { case: 'a valid person', fields: {}, mode: 'add' as const, errors: {} },
    { case: 'a one-letter name', fields: { fullName: ' ن ' }, mode: 'add' as const, errors: { fullName: 'نام باید حداقل ۲ کاراکتر باشد' } },
    { case: 'an address without a domain', fields: { email: 'nima@alborz' }, mode: 'add' as const, errors: { email: 'ایمیل معتبر نیست' } },
    { case: 'a short password when adding', fields: { password: '1234567' }, mode: 'add' as const, errors: { password: 'رمز عبور باید حداقل ۸ کاراکتر باشد' } },
    { case: 'no password when editing', fields: { password: '' }, mode: 'edit' as const, errors: {} },
    { case: 'no role', fields: { role: '' as never }, mode: 'edit' as const, errors: { role: 'لطفاً نقش کاربر را انتخاب کنید' } },
  ])('finds $case', ({ fields, mode, errors }) => {
    expect(validateUserForm({ ...valid, ...fields }, mode)).toEqual(errors);
  });

  it.each([
    ['1234567', 'رمز عبور باید حداقل ۸ کاراکتر باشد'],
    ['12345678', null],
    ['x'.repeat(200), null],
    ['x'.repeat(201), 'رمز عبور نباید بیشتر از ۲۰۰ کاراکتر باشد'],
  ])('checks the temporary password %#', (password, error) => {
    expect(validateTemporaryPassword(password)).toBe(error);
  });
});

describe('the summaries', () => {
  it.each([
    { added: 3, tried: 3, summary: { kind: 'success', text: '3 عضو با موفقیت به گروه اضافه شد' } },
    { added: 2, tried: 3, summary: { kind: 'warning', text: '2 از 3 عضو اضافه شدند' } },
    { added: 0, tried: 3, summary: null },
  ])('adding $added of $tried', ({ added, tried, summary }) => {
    expect(additionSummary(added, tried)).toEqual(summary);
  });

  it.each([
    { added: 0, chosen: 0, text: 'گروه با موفقیت ایجاد شد' },
    { added: 2, chosen: 2, text: 'گروه با موفقیت ایجاد شد' },
    { added: 1, chosen: 2, text: 'گروه ساخته شد، 1 از 2 عضو افزوده شدند' },
  ])('creating a group with $added of $chosen chosen members added', ({ added, chosen, text }) => {
    expect(creationSummary(added, chosen).text).toBe(text);
  });

  it('counts the members shown, matching and in all', () => {
    expect(membersFooter(10, 12, 25, true)).toBe('نمایش 10 از 12 عضو (از 25 عضو کل)');
    expect(membersFooter(5, 5, 5, false)).toBe('نمایش 5 از 5 عضو');
  });

  it.each([
    ['  مریم ', 'مریم'],
    ['   ', 'کاربر'],
    [null, 'کاربر'],
  ])('names %j as %s', (name, shown) => {
    expect(displayName(name)).toBe(shown);
  });
});
