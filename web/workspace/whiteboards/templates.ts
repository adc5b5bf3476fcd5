import { foldForSearch } from '../../core/format/search-text';

export interface BoardTemplate {
  id: string;
  title: string;
  category: string;
  description: string;
  caption?: string;
}

export const TEMPLATES: readonly BoardTemplate[] = [
  { id: 'daily-standup', title: 'استنداپ روزانه تیم', category: 'جلسه', description: 'برای هماهنگی روزانه تیم با ساختار ساده.', caption: 'جلسه کوتاه' },
  { id: 'retro', title: 'رترو اسپرینت', category: 'جلسه', description: 'مرور کارهای خوب، چالش‌ها و اقدام‌های بعدی.', caption: 'بازنگری' },
  { id: 'user-journey', title: 'نقشه سفر کاربر', category: 'محصول', description: 'تحلیل مسیر کاربر و نقاط درد.', caption: 'تجربه کاربر' },
  { id: 'impact-effort', title: 'ماتریس تاثیر / تلاش', category: 'محصول', description: 'اولویت‌بندی سریع ایده‌ها با ماتریس تاثیر/هزینه.', caption: 'اولویت‌بندی' },
  { id: 'brainstorm', title: 'بوم طوفان فکری', category: 'طوفان فکری', description: 'بوم آزاد برای جمع‌آوری سریع ایده‌ها.', caption: 'ایده‌پردازی' },
  { id: 'mindmap', title: 'نقشه ذهنی', category: 'آموزش', description: 'ساختاردهی موضوعات با نقشه ذهنی.', caption: 'یادگیری' },
  { id: 'roadmap-quarter', title: 'نقشه راه فصلی', category: 'برنامهریزی', description: 'نمای کلی برنامه‌های فصل.', caption: 'برنامه فصل' },
  { id: 'kanban-light', title: 'کانبان ساده', category: 'برنامهریزی', description: 'برای شروع سریع با ستون‌های انجام‌دادنی/درحال‌انجام/انجام‌شده.' },
];

export const ALL_CATEGORIES = 'همه';
export const CATEGORY_CHIPS = [ALL_CATEGORIES, 'جلسه', 'محصول', 'طوفان فکری', 'آموزش', 'برنامهریزی'] as const;

/** The templates of a category ("همه" is every one) whose title, description or category holds the search text. */
export function matchingTemplates(category: string, search: string): BoardTemplate[] {
  const needle = foldForSearch(search);
  return TEMPLATES.filter(
    (template) =>
      (category === ALL_CATEGORIES || template.category === category) &&
      (!needle || [template.title, template.description, template.category].some((text) => foldForSearch(text).includes(needle))),
  );
}
