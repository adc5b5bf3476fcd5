/** The field rules of the sign-in screens; each answers the message to show, or null. */

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
const MOBILE = /^09\d{9}$/;

export function validateUsername(value: string): string | null {
  if (value.trim() === '') return 'نام کاربری الزامی است';
  if (!EMAIL.test(value.trim()) && !MOBILE.test(value.trim())) {
    return 'لطفاً یک ایمیل معتبر یا شماره موبایل معتبر وارد کنید (مثال: 09123456789)';
  }
  return null;
}

export function validateSignInPassword(value: string): string | null {
  if (value === '') return 'رمز عبور الزامی است';
  if (value.length < 6) return 'رمز عبور باید حداقل ۶ کاراکتر باشد';
  return null;
}

export function validatePhone(value: string): string | null {
  if (value.trim() === '') return 'شماره موبایل الزامی است';
  if (!MOBILE.test(value.trim())) return 'لطفاً یک شماره موبایل معتبر وارد کنید (مثال: 09123456789)';
  return null;
}

export function validateOtpCode(value: string): string | null {
  if (value === '') return 'کد یک‌بار مصرف الزامی است';
  if (!/^\d{5}$/.test(value)) return 'کد یک‌بار مصرف باید ۵ رقمی باشد';
  return null;
}

export interface PasswordChange {
  currentPassword: string;
  newPassword: string;
  confirmPassword: string;
}

export function validatePasswordChange(values: PasswordChange): Partial<Record<keyof PasswordChange, string>> {
  const errors: Partial<Record<keyof PasswordChange, string>> = {};
  if (values.currentPassword === '') errors.currentPassword = 'رمز عبور فعلی الزامی است';
  if (values.newPassword.length < 8) errors.newPassword = 'رمز عبور باید حداقل ۸ کاراکتر باشد';
  else if (values.newPassword.length > 200) errors.newPassword = 'رمز عبور نباید بیشتر از ۲۰۰ کاراکتر باشد';
  if (values.confirmPassword === '') errors.confirmPassword = 'تکرار رمز عبور الزامی است';
  else if (values.confirmPassword !== values.newPassword) errors.confirmPassword = 'رمز عبور جدید با تکرار آن مطابقت ندارد';
  return errors;
}
