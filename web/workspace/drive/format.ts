import { persianNumber } from '../../core/format/persian-number';
import { calendarDaysBetween, relativeTime } from '../../core/notification-center/alert-time';
import type { DriveNode } from './model';

export const PAGE_SIZE = 30;

const fullDate = new Intl.DateTimeFormat('fa-IR-u-ca-persian', { day: 'numeric', month: 'long', year: 'numeric' });
const dateTime = new Intl.DateTimeFormat('fa-IR-u-ca-persian', { dateStyle: 'medium', timeStyle: 'short' });
const decimal = new Intl.NumberFormat('fa-IR', { maximumFractionDigits: 1, minimumFractionDigits: 1, useGrouping: false });

/** When a node last changed, in words: "همین الان" up to "n روز پیش", then the Persian date. */
export function nodeTime(updatedAt: string | null, now: Date = new Date()): string {
  if (!updatedAt) return '—';
  const at = new Date(updatedAt);
  if (Number.isNaN(at.getTime())) return '—';
  if (calendarDaysBetween(at, now) >= 7) return fullDate.format(at);
  return relativeTime(at, now);
}

/** A timestamp as Persian date and time; "—" when there is none. */
export function dateTimeText(value: string | null): string {
  if (!value) return '—';
  const at = new Date(value);
  return Number.isNaN(at.getTime()) ? '—' : dateTime.format(at);
}

const UNITS = ['B', 'KB', 'MB', 'GB', 'TB'] as const;

/** 1024-based size: whole numbers for bytes and for 10 or more, else one decimal. */
export function sizeText(bytes: number): string {
  let value = Math.max(0, bytes);
  let unit = 0;
  while (value >= 1024 && unit < UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  const number = unit === 0 || value >= 10 ? persianNumber(Math.round(value)) : decimal.format(value);
  return `${number} ${UNITS[unit]}`;
}

/** What the table's type column says about a node. */
export function nodeTypeText(node: DriveNode): string {
  if (node.kind === 'folder') return 'پوشه';
  const dot = node.name.lastIndexOf('.');
  const extension = dot > 0 ? node.name.slice(dot + 1) : '';
  return extension && extension.length <= 8 ? extension.toUpperCase() : 'فایل';
}

export const pageCount = (total: number) => Math.max(1, Math.ceil(total / PAGE_SIZE));

/**
 * The page to show instead when a page came back empty past the end (after a delete emptied
 * the last page, say): the last page that exists; null when the page is fine.
 */
export function clampedPage(page: number, total: number): number | null {
  const offset = (page - 1) * PAGE_SIZE;
  if (total > 0 && offset >= total) return pageCount(total);
  return null;
}

/** "صفحه ۲ از ۳" and the rows shown, "۳۱–۴۵ از ۴۵". */
export function pageTexts(page: number, total: number, shown: number): { page: string; range: string } {
  const first = (page - 1) * PAGE_SIZE + 1;
  return {
    page: `صفحه ${persianNumber(page)} از ${persianNumber(pageCount(total))}`,
    range: shown === 0 ? '' : `${persianNumber(first)}–${persianNumber(first + shown - 1)} از ${persianNumber(total)}`,
  };
}

/** Share of the quota used, 0 to 100. */
export const usedShare = (used: number, quota: number) => (quota <= 0 ? 0 : Math.min(100, (used / quota) * 100));

/** A percentage as Persian digits, whole from 10 upwards, else one decimal. */
export const percentText = (share: number) => (share >= 10 || share === 0 ? persianNumber(Math.round(share)) : decimal.format(share));
