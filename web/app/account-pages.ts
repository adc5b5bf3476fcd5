/** The account frame's menu, in order; admin entries only for administrators. */
export interface AccountPage {
  title: string;
  path: string;
  description: string;
  admin: boolean;
}

export const ACCOUNT_PAGES: readonly AccountPage[] = [
  { title: 'پروفایل', path: '/account/profile', description: 'اطلاعات پروفایل و تنظیمات امنیتی خود را مدیریت کنید', admin: false },
  { title: 'مدیریت اعلان‌ها', path: '/account/notifications', description: 'کانال‌های دریافت اعلان‌ها را برای هر نوع رویداد انتخاب کنید', admin: false },
  { title: 'کاربران', path: '/account/users', description: 'مدیریت کاربران', admin: true },
  { title: 'گروه‌ها', path: '/account/groups', description: 'مدیریت گروه‌ها و اعضای آن‌ها', admin: true },
  { title: 'قالب‌ها', path: '/account/templates', description: 'مدیریت و ایجاد قالب‌های آماده برای استفاده در ویرایشگر متنی', admin: true },
  { title: 'هایلایت', path: '/account/highlights', description: 'ایجاد و مدیریت هایلایت‌ها برای دسته‌بندی پیام‌ها', admin: true },
  { title: 'نشست‌های فعال', path: '/account/sessions', description: 'مدیریت دستگاه‌هایی که وارد حساب شما شده‌اند', admin: false },
  { title: 'کلید API', path: '/account/api-keys', description: 'مدیریت کلیدهای API برای دسترسی به سرویس‌ها', admin: false },
  { title: 'مدیریت امضاء', path: '/account/signatures', description: 'ایجاد و مدیریت امضاهای متنی', admin: false },
  { title: 'رمزنگاری', path: '/account/encryption-keys', description: 'مدیریت کلیدهای رمزنگاری برای ارسال پیام‌های محرمانه', admin: false },
];

const FIXED_HEADINGS: Record<string, { title: string; description: string }> = {
  '/panel': { title: 'پنل', description: 'مدیریت پیام‌ها و ارتباطات' },
  '/panel/messages': { title: 'پیام‌ها', description: 'مشاهده و مدیریت پیام‌های خود' },
  '/account': { title: 'حساب کاربری', description: 'تنظیمات حساب کاربری' },
};

/** The heading of a page: its account entry, else the fixed table for the path or a prefix of it. */
export function pageHeading(pathname: string): { title: string; description: string } | null {
  const account = ACCOUNT_PAGES.find((page) => page.path === pathname);
  if (account) return { title: account.title, description: account.description };
  const segments = pathname.split('/').filter(Boolean);
  for (let length = segments.length; length > 0; length -= 1) {
    const heading = FIXED_HEADINGS[`/${segments.slice(0, length).join('/')}`];
    if (heading) return heading;
  }
  return null;
}
