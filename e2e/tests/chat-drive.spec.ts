import { expect, test, type Page } from '@playwright/test';
import { tenantRig } from '../support/tenant-rig';

// Files between the drive ("فضای من") and chat: a drive file taken into the composer and sent,
// and a chat attachment saved into a drive folder.
test.describe.configure({ mode: 'serial' });

const SEEDED_PDF = 'راهنما.pdf';
const { api, tokenOf, signedIn } = tenantRig('alborz.localhost');

async function openConversation(page: Page, name: string): Promise<void> {
  await page.getByRole('navigation', { name: 'گفتگوها' }).getByRole('link').filter({ hasText: name }).first().click();
  await expect(page.getByRole('heading', { name })).toBeVisible();
}

const messagesWith = (page: Page, text: string) => page.getByRole('article', { name: /^پیام / }).filter({ hasText: text });

test('a PDF picked from "فضای من" in the composer reaches the other person', async () => {
  const ali = await signedIn('user1@alborz.localhost');
  const maryam = await signedIn('user2@alborz.localhost');
  await openConversation(maryam.page, 'علی رضایی');
  await openConversation(ali.page, 'مریم حسینی');

  await ali.page.getByRole('button', { name: 'پیوست' }).click();
  await ali.page.getByRole('menuitem', { name: 'انتخاب از فضای من' }).click();
  const picker = ali.page.getByRole('dialog', { name: 'انتخاب از فضای من' });
  await expect(picker).toContainText('می‌توانید تا ۲۰ فایل را از پوشه‌های خود انتخاب کنید.');
  await picker.getByRole('button', { name: /اسناد/ }).click();
  await picker.getByRole('checkbox', { name: SEEDED_PDF }).check();
  await picker.getByRole('button', { name: 'افزودن ۱ فایل' }).click();
  await expect(picker).toHaveCount(0);

  await expect(ali.page.locator('.chat-composer').getByText(SEEDED_PDF)).toBeVisible();
  await ali.page.getByRole('button', { name: 'ارسال', exact: true }).click();
  await expect(messagesWith(maryam.page, SEEDED_PDF)).toBeVisible();

  const token = await tokenOf('user2@alborz.localhost');
  const direct = (await api('GET', '/v1/chat/conversations?limit=100', token)).json.items.find(
    (c: { peer: { fullName: string } | null }) => c.peer?.fullName === 'علی رضایی',
  );
  const newest = (await api('GET', `/v1/chat/conversations/${direct.id}/messages?limit=1`, token)).json.items[0];
  expect(newest.attachments.map((a: { fileName: string; mimeType: string }) => [a.fileName, a.mimeType])).toEqual([[SEEDED_PDF, 'application/pdf']]);

  await ali.context.close();
  await maryam.context.close();
});

test('a chat attachment is saved into the drive folder "اسناد", renamed after its name is found taken there', async () => {
  const maryam = await signedIn('user2@alborz.localhost');
  await openConversation(maryam.page, 'علی رضایی');
  const message = messagesWith(maryam.page, SEEDED_PDF).last();
  await message.hover();
  await message.getByRole('button', { name: 'ذخیره در فضای من' }).click();

  const dialog = maryam.page.getByRole('dialog', { name: 'ذخیره در فضای من' });
  await dialog.getByRole('searchbox', { name: 'جستجوی پوشه' }).fill('اسناد');
  await dialog.getByRole('option', { name: 'فضای من / اسناد' }).click();
  await expect(dialog.getByRole('status', { name: 'پوشهٔ مقصد' })).toHaveText('فضای من / اسناد');

  // Maryam's own "اسناد" already holds a file of that name.
  await dialog.getByRole('button', { name: 'ذخیره', exact: true }).click();
  const name = dialog.getByRole('textbox', { name: `نام ${SEEDED_PDF}` });
  await expect(dialog.getByRole('alert')).toHaveText('فایل یا پوشه‌ای با این نام در پوشهٔ انتخاب‌شده وجود دارد');
  await expect(name).toBeFocused();

  await name.fill('راهنمای علی.pdf');
  await dialog.getByRole('button', { name: 'ذخیره', exact: true }).click();
  await expect(maryam.page.getByText('فایل‌ها در فضای من ذخیره شدند')).toBeVisible();
  await expect(dialog).toHaveCount(0);

  const token = await tokenOf('user2@alborz.localhost');
  const folder = (await api('GET', '/v1/drive/nodes?page=1&limit=100', token)).json.items.find((n: { name: string }) => n.name === 'اسناد');
  const inFolder = (await api('GET', `/v1/drive/nodes?page=1&limit=100&parentId=${folder.id}`, token)).json.items;
  expect(inFolder.map((n: { name: string }) => n.name).sort()).toEqual(['راهنما.pdf', 'راهنمای علی.pdf'].sort());
  expect(inFolder.find((n: { name: string }) => n.name === 'راهنمای علی.pdf')).toMatchObject({ kind: 'file', mimeType: 'application/pdf' });

  await maryam.context.close();
});
