import { apiErrorMessage, isApiError } from '../../core/api/api-error';
import { AvatarUploadError } from '../../core/api/avatar-upload';
import type { UserFields } from './api';

export type FieldErrors<K extends string> = Partial<Record<K, string>>;

const EMAIL_PATTERN = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

export const PASSWORD_TOO_SHORT = 'رمز عبور باید حداقل ۸ کاراکتر باشد';
export const PASSWORD_TOO_LONG = 'رمز عبور نباید بیشتر از ۲۰۰ کاراکتر باشد';

/** The add and edit dialog's rules; the password only when adding. */
export function validateUserForm(
  fields: UserFields & { password: string },
  mode: 'add' | 'edit',
): FieldErrors<'fullName' | 'email' | 'password' | 'role'> {
  const errors: FieldErrors<'fullName' | 'email' | 'password' | 'role'> = {};
  if (fields.fullName.trim().length < 2) errors.fullName = 'نام باید حداقل ۲ کاراکتر باشد';
  if (!EMAIL_PATTERN.test(fields.email.trim())) errors.email = 'ایمیل معتبر نیست';
  if (mode === 'add' && fields.password.length < 8) errors.password = PASSWORD_TOO_SHORT;
  if (fields.role !== 'admin' && fields.role !== 'user') errors.role = 'لطفاً نقش کاربر را انتخاب کنید';
  return errors;
}

/** The set-password dialog's rule: 8 to 200 characters. */
export function validateTemporaryPassword(password: string): string | null {
  if (password.length < 8) return PASSWORD_TOO_SHORT;
  if (password.length > 200) return PASSWORD_TOO_LONG;
  return null;
}

/** The summary of adding n people at once, of whom `added` were added; none when nobody was. */
export function additionSummary(added: number, tried: number): { kind: 'success' | 'warning'; text: string } | null {
  if (added === 0) return null;
  if (added === tried) return { kind: 'success', text: `${added} عضو با موفقیت به گروه اضافه شد` };
  return { kind: 'warning', text: `${added} از ${tried} عضو اضافه شدند` };
}

/** The new-group wizard's closing words, by how many of the chosen people were added. */
export function creationSummary(added: number, chosen: number): { kind: 'success' | 'warning'; text: string } {
  if (added < chosen) return { kind: 'warning', text: `گروه ساخته شد، ${added} از ${chosen} عضو افزوده شدند` };
  return { kind: 'success', text: 'گروه با موفقیت ایجاد شد' };
}

/** The warning when a new group is made but its picture did not go up or was not set on it. */
export function pictureLeftOutText(error: unknown): string {
  let reason = 'خطا در آپلود آواتار';
  if (error instanceof AvatarUploadError) reason = error.reason;
  else if (isApiError(error)) reason = apiErrorMessage(error);
  else if (error instanceof Error && error.message) reason = error.message;
  return `گروه ایجاد شد، اما تصویر آن بارگذاری نشد: ${reason}`;
}

/** The members table's footer: "نمایش <shown> از <matching> عضو", and the whole count while searching. */
export function membersFooter(shown: number, matching: number, all: number, searching: boolean): string {
  return `نمایش ${shown} از ${matching} عضو${searching ? ` (از ${all} عضو کل)` : ''}`;
}

/** A person's name as lists show it: the trimmed name, else "کاربر". */
export const displayName = (fullName: string | null | undefined): string => fullName?.trim() || 'کاربر';
