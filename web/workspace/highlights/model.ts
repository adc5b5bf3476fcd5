import {
  AlertCircle, Archive, Bell, Calendar, FileText, Heart, Megaphone, MessagesSquare, ShoppingCart, Sparkles, Star, Tag, Target,
  TrendingUp, Users2, Zap, type LucideIcon,
} from 'lucide-react';
import { z } from 'zod';

export const highlightSchema = z.object({
  id: z.string(),
  name: z.string(),
  icon: z.string().nullable().optional().transform((icon) => icon ?? null),
  color: z.string().nullable().optional().transform((color) => color ?? null),
  sortOrder: z.number().int(),
  isActive: z.boolean(),
  groupIds: z.array(z.string()).optional().transform((ids) => ids ?? []),
});
export type Highlight = z.infer<typeof highlightSchema>;

export const highlightPageSchema = z.object({
  id: z.string(),
  title: z.string(),
  content: z.string().optional().transform((content) => content ?? ''),
  contentFormat: z.literal('html').optional(),
  sortOrder: z.number().int(),
  isActive: z.boolean(),
});
export type HighlightPage = z.infer<typeof highlightPageSchema>;

export const HIGHLIGHT_ICONS: readonly { key: string; label: string; Icon: LucideIcon }[] = [
  { key: 'users-2', label: 'کاربران', Icon: Users2 },
  { key: 'alert-circle', label: 'هشدار', Icon: AlertCircle },
  { key: 'messages-square', label: 'پیام', Icon: MessagesSquare },
  { key: 'shopping-cart', label: 'خرید', Icon: ShoppingCart },
  { key: 'archive', label: 'بایگانی', Icon: Archive },
  { key: 'bell', label: 'اعلان', Icon: Bell },
  { key: 'calendar', label: 'تقویم', Icon: Calendar },
  { key: 'file-text', label: 'فایل', Icon: FileText },
  { key: 'heart', label: 'علاقه', Icon: Heart },
  { key: 'megaphone', label: 'اعلام', Icon: Megaphone },
  { key: 'star', label: 'ستاره', Icon: Star },
  { key: 'zap', label: 'برق', Icon: Zap },
  { key: 'target', label: 'هدف', Icon: Target },
  { key: 'trending-up', label: 'روند', Icon: TrendingUp },
  { key: 'sparkles', label: 'درخشش', Icon: Sparkles },
  { key: 'tag', label: 'تگ', Icon: Tag },
];

export const HIGHLIGHT_COLORS: readonly { value: string; label: string }[] = [
  { value: '#3b82f6', label: 'آبی' },
  { value: '#10b981', label: 'سبز' },
  { value: '#f59e0b', label: 'نارنجی' },
  { value: '#ef4444', label: 'قرمز' },
  { value: '#8b5cf6', label: 'بنفش' },
  { value: '#ec4899', label: 'صورتی' },
  { value: '#06b6d4', label: 'فیروزه‌ای' },
  { value: '#84cc16', label: 'زرد-سبز' },
];

/** The icon of a highlight; the tag without one (or with one this client does not know). */
export const iconOf = (key: string | null): LucideIcon => HIGHLIGHT_ICONS.find((icon) => icon.key === key)?.Icon ?? Tag;

/** A colour from the palette, else none (a stored value is never put into a style unchecked). */
export const knownColor = (value: string | null): string | null => HIGHLIGHT_COLORS.find((color) => color.value === value)?.value ?? null;

/** Gives every item of the new order `sortOrder` = its place from 1; only the ones whose value changes. */
export function changedSortOrders(ordered: readonly { id: string; sortOrder: number }[]): { id: string; sortOrder: number }[] {
  return ordered.flatMap((item, index) => (item.sortOrder === index + 1 ? [] : [{ id: item.id, sortOrder: index + 1 }]));
}

/** Page links: the first, the last, the current one and its neighbours, with "…" for a gap. */
export function pageLinks(current: number, count: number): (number | '…')[] {
  const links: (number | '…')[] = [];
  for (let page = 1; page <= count; page += 1) {
    if (page === 1 || page === count || Math.abs(page - current) <= 1) links.push(page);
    else if (Math.abs(page - current) === 2) links.push('…');
  }
  return links;
}

export const byOrder = <T extends { sortOrder: number }>(items: readonly T[]): T[] => [...items].sort((a, b) => a.sortOrder - b.sortOrder);

export type ReaderView =
  | { kind: 'loading' }
  | { kind: 'message'; title: string; text?: string }
  | { kind: 'choose-page'; name: string }
  | { kind: 'page'; highlight: Highlight; page: HighlightPage };

interface Loadable<T> {
  status: 'pending' | 'error' | 'success';
  data?: T;
}

/** What the reader's content area shows, checked in this order. */
export function readerView(input: {
  highlights: Loadable<Highlight[]>;
  highlightId: string | null;
  pages: Loadable<HighlightPage[]>;
  pageId: string | null;
  page: Loadable<HighlightPage>;
}): ReaderView {
  const { highlights, highlightId, pages, pageId, page } = input;
  if (highlights.status === 'pending') return { kind: 'loading' };
  if (highlights.status === 'error') return { kind: 'message', title: 'هایلایت‌ها در دسترس نیستند' };
  const list = highlights.data ?? [];
  if (highlightId) {
    const highlight = list.find((item) => item.id === highlightId);
    if (!highlight) return { kind: 'message', title: 'هایلایت انتخاب‌شده در دسترس نیست', text: 'از نوار کناری یک هایلایت دیگر انتخاب کنید' };
    if (pages.status === 'pending') return { kind: 'loading' };
    if (pages.status === 'error') return { kind: 'message', title: 'صفحات این هایلایت در دسترس نیستند' };
    const pageList = pages.data ?? [];
    if (pageId) {
      const known = pageList.some((item) => item.id === pageId);
      if (known && page.status === 'pending') return { kind: 'loading' };
      if (!known || page.status === 'error' || !page.data) {
        return { kind: 'message', title: 'صفحه انتخاب‌شده در دسترس نیست', text: 'از نوار کناری یک صفحه دیگر انتخاب کنید' };
      }
      return { kind: 'page', highlight, page: page.data };
    }
    if (pageList.length === 0) return { kind: 'message', title: 'صفحه‌ای وجود ندارد', text: 'هنوز صفحه‌ای برای این هایلایت تعریف نشده است' };
    return { kind: 'choose-page', name: highlight.name };
  }
  if (list.length === 0) return { kind: 'message', title: 'هیچ هایلایتی وجود ندارد' };
  return { kind: 'message', title: 'هایلایتی انتخاب نشده', text: 'از نوار کناری یک هایلایت و صفحه انتخاب کنید تا محتوای آن را مشاهده کنید' };
}
