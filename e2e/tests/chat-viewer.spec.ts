import { expect, test, type Page } from '@playwright/test';
import { pdfOfPages } from '../desktop/pdf-pages.mjs';
import { tenantRig } from '../support/tenant-rig';

// The viewer of a message's attachments: pictures as slides with zoom, a PDF with its pages.
const rig = tenantRig('alborz.localhost');

/** A photo drawn by the page itself: one colour, as JPEG. */
async function photo(page: Page, width: number, height: number, colour: string): Promise<Buffer> {
  const dataUrl = await page.evaluate(
    ([w, h, fill]) => {
      const canvas = Object.assign(document.createElement('canvas'), { width: Number(w), height: Number(h) });
      const context = canvas.getContext('2d')!;
      context.fillStyle = String(fill);
      context.fillRect(0, 0, Number(w), Number(h));
      return canvas.toDataURL('image/jpeg', 0.9);
    },
    [width, height, colour] as const,
  );
  return Buffer.from(dataUrl.split(',')[1]!, 'base64');
}

test('pictures open as slides with zoom; a PDF opens with its pages counted and downloads', async () => {
  const { context, page } = await rig.signedIn('user1@alborz.localhost');
  await page.getByRole('navigation', { name: 'گفتگوها' }).getByRole('link').filter({ hasText: 'مریم حسینی' }).first().click();
  await expect(page.getByRole('heading', { name: 'مریم حسینی' })).toBeVisible();

  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: 'پیوست' }).click();
  await page.getByRole('menuitem', { name: 'آپلود فایل' }).click();
  await (await chooser).setFiles([
    { name: 'first.jpg', mimeType: 'image/jpeg', buffer: await photo(page, 800, 600, '#1e6091') },
    { name: 'second.jpg', mimeType: 'image/jpeg', buffer: await photo(page, 600, 800, '#f4a261') },
    { name: 'report.pdf', mimeType: 'application/pdf', buffer: pdfOfPages(2) },
  ]);
  const sendDialog = page.getByRole('dialog', { name: 'ارسال ۳ فایل' });
  await sendDialog.getByRole('textbox', { name: 'کپشن' }).fill('دو عکس و یک گزارش');
  await sendDialog.getByRole('button', { name: 'ارسال', exact: true }).click();
  const message = page.getByRole('article', { name: /^پیام / }).filter({ hasText: 'دو عکس و یک گزارش' });
  await expect(message.getByRole('progressbar')).toHaveCount(0);

  // The first picture opens among the two; the next one follows, and the arrow towards the
  // start of a right-to-left line goes back.
  await message.getByRole('link', { name: 'باز کردن first.webp' }).click();
  const viewer = page.getByRole('dialog', { name: 'first.webp' });
  await expect(viewer.getByLabel('شماره')).toHaveText('۱ از ۲');
  await viewer.getByRole('button', { name: 'بعدی' }).click();
  await expect(page.getByRole('dialog', { name: 'second.webp' })).toBeVisible();
  await expect(page.getByRole('button', { name: 'بعدی' })).toBeDisabled();
  await page.keyboard.press('ArrowRight');
  await expect(viewer).toBeVisible();
  await page.keyboard.press('ArrowLeft');
  const second = page.getByRole('dialog', { name: 'second.webp' });
  const picture = second.getByRole('img', { name: 'second.webp' });
  await expect.poll(() => picture.evaluate((image: HTMLImageElement) => image.naturalHeight)).toBe(800);

  const before = await picture.boundingBox();
  await second.getByRole('button', { name: 'بزرگ‌نمایی' }).click();
  await expect(second.getByRole('button', { name: 'اندازهٔ اصلی' })).toHaveText('۱۲۵٪');
  await expect.poll(async () => Math.round(((await picture.boundingBox())!.height / before!.height) * 100)).toBe(125);
  await second.getByRole('button', { name: 'بستن' }).click();
  await expect(page.getByRole('dialog')).toHaveCount(0);

  // The PDF opens in the PDF viewer: its page count, and its first page drawn.
  await message.getByRole('button', { name: 'باز کردن report.pdf' }).click();
  const pdf = page.getByRole('dialog', { name: 'report.pdf' });
  await expect(pdf.getByRole('status')).toHaveText('صفحه ۱ از ۲');
  await expect(pdf.getByRole('group', { name: 'صفحه ۱', exact: true })).toHaveAttribute('data-rendered', 'true');
  const drawn = await pdf.locator('[data-page="1"] canvas').evaluate((canvas: HTMLCanvasElement) => {
    const pixels = canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height).data;
    let dark = 0;
    for (let i = 0; i < pixels.length; i += 4) if (pixels[i]! < 128 && pixels[i + 3]! > 0) dark++;
    return dark;
  });
  expect(drawn).toBeGreaterThan(0);

  // In a browser the download is an ordinary link's.
  const download = page.waitForEvent('download');
  await pdf.getByRole('button', { name: 'دانلود' }).click();
  expect((await download).suggestedFilename()).toBe('report.pdf');
  await page.keyboard.press('Escape');
  await expect(page.getByRole('dialog')).toHaveCount(0);
  await context.close();
});
