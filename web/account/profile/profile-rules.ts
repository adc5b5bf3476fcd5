/** The personal form's check: only what the person can edit (the e-mail and phone are read-only). */
export function fullNameProblem(fullName: string): string | null {
  return fullName.trim().length < 2 ? 'نام باید حداقل ۲ کاراکتر باشد' : null;
}

export interface PasswordForm {
  currentPassword: string;
  newPassword: string;
  confirmPassword: string;
}

export type PasswordProblems = Partial<Record<keyof PasswordForm, string>>;

/** The password dialog's rules, one message per field at most. */
export function passwordProblems(form: PasswordForm): PasswordProblems {
  const problems: PasswordProblems = {};
  if (!form.currentPassword) problems.currentPassword = 'رمز عبور فعلی الزامی است';
  if (form.newPassword.length < 8) problems.newPassword = 'رمز عبور باید حداقل ۸ کاراکتر باشد';
  else if (!/[A-Za-z]/.test(form.newPassword) || !/[0-9]/.test(form.newPassword)) problems.newPassword = 'رمز عبور باید شامل حروف و اعداد باشد';
  if (!form.confirmPassword) problems.confirmPassword = 'تکرار رمز عبور الزامی است';
  else if (form.confirmPassword !== form.newPassword) problems.confirmPassword = 'رمز عبور جدید با تکرار آن مطابقت ندارد';
  return problems;
}

/** A patch value: empty text is sent as null. */
export const orNull = (value: string | null | undefined): string | null => (value && value.trim() ? value.trim() : null);
