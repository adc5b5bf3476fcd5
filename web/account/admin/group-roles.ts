import type { GroupRole } from './api';

/** The three member roles in order, with their labels and descriptions. */
export const GROUP_ROLE_OPTIONS: readonly { id: GroupRole; label: string; hint: string }[] = [
  { id: 'reader', label: 'بیننده', hint: 'فقط مشاهده محتوا' },
  { id: 'sender', label: 'نویسنده', hint: 'ارسال پیام به گروه' },
  { id: 'admin', label: 'مدیر', hint: 'مدیریت گروه و اعضای آن' },
];

export const roleLabel = (role: GroupRole): string => GROUP_ROLE_OPTIONS.find((option) => option.id === role)?.label ?? role;
