import type { RequestType } from './store';

export interface Preset {
  type: RequestType;
  title: string;
  description: string;
  /** Put into the input when the preset is chosen. */
  sample: string;
}

/** The request types in the order the page offers them, each with its suggestion. */
export const PRESETS: readonly Preset[] = [
  { type: 'chat', title: 'پیام در گفتگو', description: 'ارسال در چت', sample: 'یک پیام کوتاه برای گروه تیم فنی بنویس که جلسه فردا ساعت ۱۰ برگزار می‌شود.' },
  { type: 'messages', title: 'پیام کوتاه', description: 'اطلاعرسانی ایمیلی', sample: 'یک پیام اطلاعرسانی درباره تعطیلی دفتر در روز پنجشنبه برای همه همکاران آماده کن.' },
  { type: 'calendar', title: 'یادآور تقویم', description: 'یادداشت روی رویداد', sample: 'برای جلسه بررسی پروژه در هفته آینده یک یادآور در تقویم بگذار.' },
  { type: 'sticky-note', title: 'استیکی سریع', description: 'یادداشت روی میزکار', sample: 'یک استیکی با فهرست کارهای امروز روی میزکار بساز.' },
  { type: 'whiteboard', title: 'بوم ایده', description: 'ساخت وایت بورد', sample: 'یک وایت بورد برای طوفان فکری درباره محصول جدید آماده کن.' },
  { type: 'files', title: 'پوشه در فضای من', description: 'سازمان‌دهی فایل‌ها', sample: 'فایل‌های گزارش این ماه را در یک پوشه تازه در فضای من مرتب کن.' },
];

export const TYPE_LABELS: Record<RequestType, string> = Object.fromEntries(PRESETS.map((preset) => [preset.type, preset.title])) as Record<RequestType, string>;
