import type { ApiKey } from './api';

export const PERMISSIONS = [
  { id: 'read', label: 'خواندن', adminOnly: false },
  { id: 'write', label: 'نوشتن', adminOnly: false },
  { id: 'delete', label: 'حذف', adminOnly: false },
  { id: 'changelog:write', label: 'انتشار تغییرات', adminOnly: true },
  { id: 'admin', label: 'مدیریت', adminOnly: true },
] as const;

/** The permissions a person may give a key: the last two only for administrators. */
export const offeredPermissions = (role: string | null | undefined) => PERMISSIONS.filter((p) => !p.adminOnly || role === 'admin');

export const permissionLabel = (id: string) => PERMISSIONS.find((p) => p.id === id)?.label ?? id;

export function statusText(status: string): { text: string; tone: 'ok' | 'muted' | 'danger' } {
  if (status === 'active') return { text: 'فعال', tone: 'ok' };
  if (status === 'expired') return { text: 'منقضی', tone: 'muted' };
  return { text: 'لغو شده', tone: 'danger' };
}

const jalali = new Intl.DateTimeFormat('fa-IR-u-ca-persian', { day: 'numeric', month: 'long', year: 'numeric' });

/** Day, month name and year in the Persian calendar with Persian digits, or "-". */
export function keyDate(value: string | null): string {
  if (!value) return '-';
  const date = new Date(value);
  return Number.isNaN(date.getTime()) ? '-' : jalali.format(date);
}

export const keySearchFields = (key: ApiKey) => [key.name, key.description, key.keyPrefix, key.maskedKey];
