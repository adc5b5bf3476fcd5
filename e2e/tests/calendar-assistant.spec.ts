import { expect, test, type Page, type Route } from '@playwright/test';
import { tenantRig } from '../support/tenant-rig';

// The calendar and the assistant in the browser against the devserver: today's Jalali month,
// addresses in either calendar, an administrator's holiday seen by everyone, a date shared with a
// colleague (read-only for them), a day note that survives a reload, and the assistant's answer
// and Stop.
test.describe.configure({ mode: 'serial' });

const DOMAIN = 'alborz.localhost';
const { signedIn, devserver, browser } = tenantRig(DOMAIN);

const jalaliParts = new Intl.DateTimeFormat('fa-IR-u-ca-persian-nu-latn', { year: 'numeric', month: 'numeric', day: 'numeric' });
const persianMonth = new Intl.DateTimeFormat('fa-IR-u-ca-persian', { month: 'long' });
const persianDigits = (value: number) => new Intl.NumberFormat('fa-IR', { useGrouping: false }).format(value);
const pad = (value: number) => String(value).padStart(2, '0');

/** The Jalali day of a date, the way the page names it. */
function jalali(date: Date) {
  const part = (type: string) => Number(jalaliParts.formatToParts(date).find((entry) => entry.type === type)!.value);
  const [year, month, day] = [part('year'), part('month'), part('day')];
  return { text: `${year}-${pad(month)}-${pad(day)}`, dayAndMonth: `${persianDigits(day)} ${persianMonth.format(date)}`, title: `${persianMonth.format(date)} ${persianDigits(year)}` };
}
const gregorian = (date: Date) => `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;

async function openCalendar(page: Page, query = ''): Promise<void> {
  await page.goto(`${devserver().tenantOrigin(DOMAIN)}/panel/calendar${query}`);
  await expect(page.getByRole('grid')).toBeVisible();
}
const noteEditor = (page: Page) => page.getByRole('textbox', { name: /^یادداشت / });
const selectedDay = (page: Page) => page.locator('td[aria-selected="true"] .calendar-day-button');

test('today\'s Jalali month in Persian digits, and addresses in the Jalali and the Gregorian calendar', async () => {
  const { context, page } = await signedIn(`user2@${DOMAIN}`);
  await page.getByRole('button', { name: 'تقویم' }).first().click();
  const today = jalali(new Date());
  await expect(page.getByRole('heading', { level: 1, name: today.title })).toBeVisible();
  await expect(page.locator('td[aria-current] , td .calendar-day-button[aria-current="date"]').first()).toHaveAccessibleName(new RegExp(today.dayAndMonth));
  await expect(page.getByRole('navigation', { name: 'رویدادهای پیش رو' }).getByRole('link', { name: `امروز، ${today.dayAndMonth}` })).toBeVisible();

  await openCalendar(page, '?date=1403-12-30');
  await expect(page.getByRole('heading', { level: 1, name: 'اسفند ۱۴۰۳' })).toBeVisible();
  await expect(selectedDay(page)).toHaveAccessibleName(/۳۰ اسفند ۱۴۰۳/);
  // A notification's target carries the Gregorian day.
  await openCalendar(page, '?date=2025-03-21');
  await expect(selectedDay(page)).toHaveAccessibleName(/۱ فروردین ۱۴۰۴/);
  await openCalendar(page, '?date=1404-12-30');
  await expect(page.getByRole('heading', { level: 1, name: today.title })).toBeVisible();

  // The calendar outside the panel is for signed-in people only.
  await page.goto(`${devserver().tenantOrigin(DOMAIN)}/calendar?date=1403-12-30`);
  await expect(selectedDay(page)).toHaveAccessibleName(/۳۰ اسفند ۱۴۰۳/);
  const guest = await browser().newContext({ locale: 'fa-IR' });
  const guestPage = await guest.newPage();
  await guestPage.goto(`${devserver().tenantOrigin(DOMAIN)}/calendar`);
  await expect(guestPage.getByLabel('نام کاربری')).toBeVisible();
  await expect(guestPage.getByRole('grid')).toHaveCount(0);
  await guest.close();
  await context.close();
});

test('an administrator\'s holiday shows for everyone; a date shared by a colleague shows with the owner\'s name and opens read-only', async () => {
  const admin = await signedIn(`admin@${DOMAIN}`);
  await openCalendar(admin.page);
  await admin.page.getByRole('button', { name: 'افزودن رویداد' }).click();
  const form = admin.page.getByRole('dialog', { name: 'افزودن رویداد' });
  await form.getByRole('button', { name: 'افزودن رویداد' }).click();
  await expect(form.getByText('عنوان رویداد الزامی است')).toBeVisible();
  await form.getByLabel('عنوان رویداد').fill('تعطیلی اضطراری دفتر');
  await form.getByRole('switch', { name: 'تعطیل رسمی' }).check();
  await form.getByLabel('عنوان رویداد').press('Enter');
  await expect(admin.page.getByText('رویداد با موفقیت ثبت شد')).toBeVisible();

  const colleague = await signedIn(`user1@${DOMAIN}`);
  await openCalendar(colleague.page);
  const orgList = colleague.page.getByRole('region', { name: 'رویدادهای سازمان' });
  await expect(orgList.locator('li.holiday', { hasText: 'تعطیلی اضطراری دفتر' })).toBeVisible();
  await expect(orgList.getByRole('button', { name: 'حذف رویداد' })).toHaveCount(0);

  // The colleague shares a date three days ahead with the administrator.
  const ahead = new Date();
  ahead.setDate(ahead.getDate() + 3);
  await openCalendar(colleague.page, `?date=${jalali(ahead).text}`);
  await colleague.page.getByRole('button', { name: 'افزودن تاریخ', exact: true }).click();
  const dateForm = colleague.page.getByRole('dialog');
  await dateForm.getByLabel('عنوان').fill('جلسه هماهنگی');
  await dateForm.getByRole('group', { name: 'اشتراک با (اختیاری)' }).getByLabel('سارا احمدی').check();
  await dateForm.getByRole('button', { name: 'ذخیره' }).click();
  await expect(colleague.page.getByText('رویداد ثبت شد')).toBeVisible();
  await colleague.context.close();

  // The bell's alert points at the Gregorian day; it opens on the Jalali one.
  await admin.page.goto(`${devserver().tenantOrigin(DOMAIN)}/panel`);
  await admin.page.getByRole('button', { name: 'اعلان‌ها' }).click();
  await admin.page.getByRole('dialog').getByRole('button', { name: /جلسه هماهنگی/ }).click();
  await expect(admin.page).toHaveURL(new RegExp(`/panel/calendar\\?date=${gregorian(ahead)}$`));
  const dayList = admin.page.getByRole('region', { name: /^رویدادهای / }).first();
  await expect(dayList.getByText('— علی رضایی')).toBeVisible();
  await dayList.getByRole('button', { name: 'جلسه هماهنگی' }).click();
  const shared = admin.page.getByRole('dialog');
  await expect(shared.getByText('به اشتراک گذاشته‌شده توسط علی رضایی')).toBeVisible();
  await expect(shared.getByRole('button', { name: 'ذخیره' })).toHaveCount(0);
  await expect(shared.getByRole('textbox')).toHaveCount(0);
  await shared.getByRole('button', { name: 'بستن' }).click();
  await admin.context.close();
});

test('the day note waits for the month, then survives a reload and marks its day', async () => {
  const { context, page } = await signedIn(`user3@${DOMAIN}`);
  const held: Route[] = [];
  let released = false;
  await page.route('**/v1/day-notes?**', (route) => (released ? route.continue() : void held.push(route)));
  await openCalendar(page);
  await expect(noteEditor(page)).toHaveAttribute('contenteditable', 'false');
  await expect.poll(() => held.length).toBeGreaterThan(0);
  released = true;
  for (const route of held) await route.continue();
  await expect(noteEditor(page)).toHaveAttribute('contenteditable', 'true');

  const saved = page.waitForResponse((response) => response.request().method() === 'PUT' && response.url().includes('/v1/day-notes/'));
  await noteEditor(page).click();
  await page.keyboard.type('خرید نان برای جلسه');
  expect((await saved).status()).toBe(204);
  await page.reload();
  await expect(noteEditor(page)).toHaveText('خرید نان برای جلسه');
  await expect(page.locator('.calendar-day-button[aria-current="date"]')).toHaveAccessibleName(/یادداشت دارد/);
  await context.close();
});

test('after paging to another month the note panel still edits the selected day and says where it is; its sidebar link brings the month back', async () => {
  const { context, page } = await signedIn(`user1@${DOMAIN}`);
  await openCalendar(page);
  const today = jalali(new Date());
  await expect(noteEditor(page)).toHaveAttribute('contenteditable', 'true');
  await noteEditor(page).click();
  await page.keyboard.type('یادداشت امروز');
  await expect.poll(() => noteEditor(page).textContent()).toBe('یادداشت امروز');

  await page.getByRole('button', { name: 'ماه بعد' }).click();
  await expect(page.getByRole('heading', { level: 1 })).not.toHaveText(today.title);
  // The panel keeps the selected day's note, still editable, and tells where the day is.
  await expect(noteEditor(page)).toHaveText('یادداشت امروز');
  await expect(noteEditor(page)).toHaveAttribute('contenteditable', 'true');
  await expect(page.getByText(`این روز در ${today.title} است.`)).toBeVisible();

  await page.getByRole('navigation', { name: 'رویدادهای پیش رو' }).getByRole('link', { name: new RegExp(`^امروز، ${today.dayAndMonth}`) }).click();
  await expect(page.getByRole('heading', { level: 1 })).toHaveText(today.title);
  await expect(page.getByText(`این روز در ${today.title} است.`)).toHaveCount(0);
  await context.close();
});

test('the assistant answers after a few seconds, and a stopped request stays cancelled', async () => {
  const { context, page } = await signedIn(`user4@${DOMAIN}`);
  await page.getByRole('button', { name: 'دستیار' }).first().click();
  await expect(page.getByRole('heading', { name: 'نشستی انتخاب نشده' })).toBeVisible();
  await page.getByRole('navigation', { name: 'نشست‌ها' }).getByRole('button', { name: 'نشست جدید' }).click();
  await expect(page.getByText('چطور کمکتان کنم؟')).toBeVisible();
  await page.getByRole('button', { name: /یادآور تقویم/ }).click();
  await expect(page.getByRole('radio', { name: 'یادآور تقویم' })).toHaveAttribute('aria-checked', 'true');
  const input = page.getByRole('textbox', { name: 'درخواست را بنویسید…' });
  await input.press('Enter');
  const log = page.getByRole('log', { name: 'درخواست‌ها' });
  await expect(log.getByRole('status')).toBeVisible();
  await expect(log.getByText(/ماژول دستیار در حال توسعه است/)).toBeVisible();
  await expect(page.getByRole('navigation', { name: 'نشست‌ها' }).getByRole('button', { name: /^برای جلسه بررسی پروژه/ })).toBeVisible();

  await input.fill('درخواست دوم');
  await input.press('Enter');
  await page.getByRole('button', { name: 'توقف' }).click();
  await expect(log.getByText('این درخواست لغو شد.')).toBeVisible();
  // A third request is answered after the moment the stopped one would have been.
  await input.fill('درخواست سوم');
  await input.press('Enter');
  await expect(log.getByText(/ماژول دستیار در حال توسعه است/)).toHaveCount(2);
  await expect(log.getByText('این درخواست لغو شد.')).toHaveCount(1);
  await context.close();
});
