import { describe, expect, it } from 'vitest';
import { fullNameProblem, passwordProblems } from './profile-rules';

describe('profile rules', () => {
  it.each([
    ['', 'نام باید حداقل ۲ کاراکتر باشد'],
    [' ع ', 'نام باید حداقل ۲ کاراکتر باشد'],
    ['علی', null],
  ])('full name %j', (name, problem) => {
    expect(fullNameProblem(name)).toBe(problem);
  });

  const ok = { currentPassword: 'old', newPassword: 'abcdefg1', confirmPassword: 'abcdefg1' };
  it.each([
    ['a good change', ok, {}],
    ['no current password', { ...ok, currentPassword: '' }, { currentPassword: 'رمز عبور فعلی الزامی است' }],
    ['seven characters', { ...ok, newPassword: 'abcdef1', confirmPassword: 'abcdef1' }, { newPassword: 'رمز عبور باید حداقل ۸ کاراکتر باشد' }],
    ['eight letters without a digit', { ...ok, newPassword: 'abcdefgh', confirmPassword: 'abcdefgh' }, { newPassword: 'رمز عبور باید شامل حروف و اعداد باشد' }],
    ['digits and Persian letters only', { ...ok, newPassword: 'رمزعبور12', confirmPassword: 'رمزعبور12' }, { newPassword: 'رمز عبور باید شامل حروف و اعداد باشد' }],
    ['no confirmation', { ...ok, confirmPassword: '' }, { confirmPassword: 'تکرار رمز عبور الزامی است' }],
    ['a different confirmation', { ...ok, confirmPassword: 'abcdefg2' }, { confirmPassword: 'رمز عبور جدید با تکرار آن مطابقت ندارد' }],
  ])('password: %s', (_name, form, problems) => {
    expect(passwordProblems(form)).toEqual(problems);
  });
});
