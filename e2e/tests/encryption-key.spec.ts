import { readFileSync } from 'node:fs';
import { expect, test } from '@playwright/test';
import { tenantRig } from '../support/tenant-rig';

const { api, signedIn, tokenOf } = tenantRig('alborz.localhost');

test('enables the message key: the key file downloads, the server keeps the same key, and it can be deleted', async () => {
  const { context, page } = await signedIn('user3@alborz.localhost');
  await page.goto(`${new URL(page.url()).origin}/account/encryption-keys`);
  await expect(page.getByText('رمزنگاری غیرفعال است')).toBeVisible();

  await page.getByRole('button', { name: 'فعال‌سازی رمزنگاری' }).click();
  const wizard = page.getByRole('dialog', { name: 'فعال‌سازی رمزنگاری' });
  await wizard.getByRole('button', { name: 'شروع تولید کلید' }).click();
  const downloading = page.waitForEvent('download');
  await wizard.getByRole('button', { name: 'دریافت کلید خصوصی' }).click();
  const download = await downloading;
  expect(download.suggestedFilename()).toBe('encryption-private-key.key');
  const keyText = readFileSync((await download.path())!, 'utf8');
  expect(keyText).toMatch(/^[A-Za-z0-9+/]{43}=$/);
  await expect(wizard.getByRole('button', { name: 'دانلود شد — می‌توانید دوباره دانلود کنید' })).toBeVisible();

  await wizard.getByRole('button', { name: 'ذخیره' }).click();
  await expect(wizard.getByText('کلید رمزنگاری با موفقیت ذخیره شد')).toBeVisible();
  const token = await tokenOf('user3@alborz.localhost');
  expect((await api('GET', '/v1/me/encryption-key', token)).json).toEqual({ encryptionPublicKey: keyText });
  await wizard.getByRole('button', { name: 'بستن' }).click();
  await expect(page.getByText('رمزنگاری فعال است')).toBeVisible();
  // The key never travels in an address.
  expect(page.url()).not.toContain(encodeURIComponent(keyText));

  await page.getByRole('button', { name: 'حذف کلیدها' }).click();
  await page.getByRole('dialog', { name: 'حذف کلیدهای رمزنگاری' }).getByRole('button', { name: 'حذف کلیدها' }).click();
  await expect(page.getByText('رمزنگاری غیرفعال است')).toBeVisible();
  expect((await api('GET', '/v1/me/encryption-key', token)).json).toEqual({ encryptionPublicKey: null });
  await context.close();
});
