import { expect, test, type Page } from '@playwright/test';
import { tenantRig } from '../support/tenant-rig';

// Chat in the browser environment: two people in two browser contexts, the live channel,
// and writes made offline that reach the server once each.
test.describe.configure({ mode: 'serial' });

const ALBORZ = 'alborz.localhost';
const { api, tokenOf, signedIn, devserver } = tenantRig(ALBORZ);

/** The server's messages of a conversation, oldest first. */
async function serverMessages(token: string, conversationId: string): Promise<{ id: string; content: string }[]> {
  const answer = await api('GET', `/v1/chat/conversations/${conversationId}/messages?limit=100`, token);
  return [...answer.json.items].reverse();
}

async function conversationId(token: string, name: string): Promise<string> {
  const answer = await api('GET', '/v1/chat/conversations?limit=100', token);
  return answer.json.items.find((item: { name: string | null; peer: { fullName: string } | null }) => (item.name ?? item.peer?.fullName) === name).id;
}

const conversationLink = (page: Page, name: string) =>
  page.getByRole('navigation', { name: 'گفتگوها' }).getByRole('link').filter({ hasText: name }).first();
// Messages of the conversation only: the page's notification cards are articles too.
const messageOf = (page: Page, text: string | RegExp) =>
  page.getByRole('article', { name: /^پیام / }).filter({ hasText: text });

async function send(page: Page, text: string): Promise<void> {
  await page.getByRole('textbox', { name: 'متن پیام' }).fill(text);
  await page.getByRole('textbox', { name: 'متن پیام' }).press('Enter');
}

test('two people chat live in Persian: messages, typing, reactions, edits and read state', async () => {
  const ali = await signedIn('user1@alborz.localhost');
  const maryam = await signedIn('user2@alborz.localhost');

  await conversationLink(maryam.page, 'علی رضایی').click();
  await expect(maryam.page.getByRole('heading', { name: 'علی رضایی' })).toBeVisible();
  await conversationLink(ali.page, 'مریم حسینی').click();
  await expect(ali.page.getByRole('heading', { name: 'مریم حسینی' })).toBeVisible();

  await ali.page.getByRole('textbox', { name: 'متن پیام' }).pressSequentially('سلام');
  await expect(maryam.page.getByText('علی رضایی در حال نوشتن است')).toBeVisible();
  await ali.page.getByRole('textbox', { name: 'متن پیام' }).fill('سلام مریم، گزارش آماده شد؟');
  await ali.page.getByRole('textbox', { name: 'متن پیام' }).press('Enter');
  await expect(messageOf(maryam.page, 'سلام مریم، گزارش آماده شد؟')).toBeVisible();

  // Maryam has the conversation open, so she has read it: Ali sees the read mark.
  await expect(messageOf(ali.page, 'سلام مریم، گزارش آماده شد؟').getByLabel('خوانده شده')).toBeVisible();

  await messageOf(maryam.page, 'سلام مریم، گزارش آماده شد؟').hover();
  await messageOf(maryam.page, 'سلام مریم، گزارش آماده شد؟').getByRole('button', { name: 'واکنش 👍' }).click();
  await expect(messageOf(ali.page, 'سلام مریم، گزارش آماده شد؟').getByRole('button', { name: '👍 ۱' })).toBeVisible();

  await messageOf(ali.page, 'سلام مریم، گزارش آماده شد؟').hover();
  await messageOf(ali.page, 'سلام مریم، گزارش آماده شد؟').getByRole('button', { name: 'ویرایش' }).click();
  await ali.page.getByRole('textbox', { name: 'متن پیام' }).fill('سلام مریم، گزارش هفتگی آماده شد؟');
  await ali.page.getByRole('textbox', { name: 'متن پیام' }).press('Enter');
  await expect(messageOf(maryam.page, 'سلام مریم، گزارش هفتگی آماده شد؟')).toBeVisible();

  // A message in a conversation Ali does not have open raises its unread count.
  const team = await conversationId(await tokenOf('user2@alborz.localhost'), 'تیم آلبرز');
  await api('POST', `/v1/chat/conversations/${team}/messages`, await tokenOf('user2@alborz.localhost'), { content: '<p>جلسه ساعت ده</p>' });
  await expect(conversationLink(ali.page, 'تیم آلبرز').getByText('جلسه ساعت ده')).toBeVisible();
  await expect(conversationLink(ali.page, 'تیم آلبرز').getByLabel(/پیام خوانده‌نشده$/)).toBeVisible();

  await ali.context.close();
  await maryam.context.close();
});

test('messages written offline show as queued and reach the server once each, in order, with the edit', async () => {
  const token = await tokenOf('user3@alborz.localhost');
  const team = await conversationId(token, 'تیم آلبرز');
  const reza = await signedIn('user3@alborz.localhost');
  await conversationLink(reza.page, 'تیم آلبرز').click();
  await expect(reza.page.getByRole('heading', { name: 'تیم آلبرز' })).toBeVisible();

  await reza.context.setOffline(true);
  await expect(reza.page.getByRole('status').filter({ hasText: 'آفلاین' })).toBeVisible();
  for (const text of ['اول: بدون اینترنت', 'دوم: بدون اینترنت', 'سوم: بدون اینترنت']) await send(reza.page, text);
  await messageOf(reza.page, 'دوم: بدون اینترنت').hover();
  await messageOf(reza.page, 'دوم: بدون اینترنت').getByRole('button', { name: 'ویرایش' }).click();
  // The composer takes the message's text for editing; replace it once it shows, as a person would.
  await expect(reza.page.getByRole('textbox', { name: 'متن پیام' })).toHaveText('دوم: بدون اینترنت');
  await reza.page.getByRole('textbox', { name: 'متن پیام' }).fill('دوم: ویرایش‌شده');
  await reza.page.getByRole('textbox', { name: 'متن پیام' }).press('Enter');
  for (const text of ['اول: بدون اینترنت', 'دوم: ویرایش‌شده', 'سوم: بدون اینترنت']) {
    await expect(messageOf(reza.page, text).getByRole('status', { name: 'در صف ارسال' })).toBeVisible();
  }

  await reza.context.setOffline(false);
  for (const text of ['اول: بدون اینترنت', 'دوم: ویرایش‌شده', 'سوم: بدون اینترنت']) {
    await expect(messageOf(reza.page, text).getByLabel('ارسال شده').or(messageOf(reza.page, text).getByLabel('خوانده شده'))).toBeVisible();
  }
  const contents = (await serverMessages(token, team)).map((message) => message.content);
  expect(contents.slice(-3)).toEqual(['<p>اول: بدون اینترنت</p>', '<p>دوم: ویرایش‌شده</p>', '<p>سوم: بدون اینترنت</p>']);
  await reza.context.close();
});

test('a page killed while its queue drains leaves every message delivered exactly once', async () => {
  const token = await tokenOf('user4@alborz.localhost');
  const team = await conversationId(token, 'تیم آلبرز');
  const zahra = await signedIn('user4@alborz.localhost');
  await conversationLink(zahra.page, 'تیم آلبرز').click();
  await expect(zahra.page.getByRole('heading', { name: 'تیم آلبرز' })).toBeVisible();

  await zahra.context.setOffline(true);
  const texts = ['یک: پیش از قطع', 'دو: پیش از قطع', 'سه: پیش از قطع'];
  for (const text of texts) await send(zahra.page, text);
  await expect(messageOf(zahra.page, texts[2]!).getByRole('status', { name: 'در صف ارسال' })).toBeVisible();

  // The second send reaches the server, but the page dies before it hears the answer.
  let sends = 0;
  let reachedServer!: () => void;
  const secondDelivered = new Promise<void>((resolve) => (reachedServer = resolve));
  await zahra.page.route(`**/v1/chat/conversations/${team}/messages`, async (route) => {
    if (route.request().method() !== 'POST') return route.continue();
    sends += 1;
    if (sends !== 2) return route.continue();
    const request = route.request();
    const bearer = (await request.headerValue('authorization'))?.replace('Bearer ', '') ?? null;
    await api('POST', new URL(request.url()).pathname, bearer, request.postDataJSON());
    reachedServer();
    // Never answered: the page is closed now.
  });
  await zahra.context.setOffline(false);
  await secondDelivered;
  await zahra.page.close({ runBeforeUnload: false });

  const reopened = await zahra.context.newPage();
  await reopened.goto(`${devserver().tenantOrigin(ALBORZ)}/panel/chat/${team}`);
  for (const text of texts) {
    await expect(messageOf(reopened, text).getByLabel('ارسال شده').or(messageOf(reopened, text).getByLabel('خوانده شده'))).toBeVisible();
  }
  await expect.poll(async () => (await serverMessages(token, team)).map((m) => m.content).filter((c) => c.includes('پیش از قطع'))).toEqual(
    texts.map((text) => `<p>${text}</p>`),
  );
  await zahra.context.close();
});

test('a link to an old message opens the conversation around it, the latest messages are one click away, and the conversation is kept as left', async () => {
  const maryamToken = await tokenOf('user2@alborz.localhost');
  const team = await conversationId(maryamToken, 'تیم آلبرز');
  const written: string[] = [];
  for (let n = 1; n <= 70; n += 1) {
    const answer = await api('POST', `/v1/chat/conversations/${team}/messages`, maryamToken, { content: `<p>گزارش شماره ${n}</p>` });
    written.push(answer.json.id);
  }

  const ali = await signedIn('user1@alborz.localhost');
  const report = (n: number) => messageOf(ali.page, new RegExp(`گزارش شماره ${n}(?!\\d)`));

  // Reaching the top loads older messages above without moving what the reader sees.
  await conversationLink(ali.page, 'تیم آلبرز').click();
  await expect(report(70)).toBeVisible();
  const oldestLoaded = report(21);
  // The reader scrolls up once the conversation has settled at its newest message.
  const log = ali.page.getByRole('log', { name: 'پیام‌ها' });
  await expect.poll(() => log.evaluate((element) => element.scrollHeight - element.scrollTop - element.clientHeight)).toBeLessThan(48);
  await log.evaluate((element) => (element.scrollTop = 0));
  await expect(report(20)).toHaveCount(1);
  await expect(oldestLoaded).toBeInViewport();

  await ali.page.goto(`${devserver().tenantOrigin(ALBORZ)}/panel/chat/${team}?msg=${written[2]}`);
  await expect(report(3)).toBeVisible();
  await expect(ali.page.locator('.chat-row-highlighted')).toContainText(/گزارش شماره 3(?!\d)/);
  await expect(ali.page).toHaveURL(new RegExp(`/panel/chat/${team}$`));
  // The newest messages are not loaded around an old one.
  await expect(report(70)).toHaveCount(0);

  await ali.page.getByRole('button', { name: 'رفتن به آخرین پیام' }).click();
  await expect(report(70)).toBeVisible();

  // Going to another conversation and back finds this one as it was left.
  await ali.page.getByRole('textbox', { name: 'متن پیام' }).fill('نیمه‌کاره');
  await conversationLink(ali.page, 'مریم حسینی').click();
  await expect(ali.page.getByRole('heading', { name: 'مریم حسینی' })).toBeVisible();
  await conversationLink(ali.page, 'تیم آلبرز').click();
  await expect(ali.page.getByRole('textbox', { name: 'متن پیام' })).toHaveText('نیمه‌کاره');
  await expect(report(70)).toBeVisible();
  await ali.context.close();
});

test('the composer mentions a member, turns an emoticon into emoji, suggests and picks emoji, and keeps an unsent draft across a reload', async () => {
  const token = await tokenOf('user3@alborz.localhost');
  const team = await conversationId(token, 'تیم آلبرز');
  const reza = await signedIn('user3@alborz.localhost');
  await conversationLink(reza.page, 'تیم آلبرز').click();
  const composer = reza.page.getByRole('textbox', { name: 'متن پیام' });

  await composer.pressSequentially('@مری');
  await expect(reza.page.getByRole('option', { name: 'مریم حسینی' })).toBeVisible();
  await composer.press('Enter');
  await composer.pressSequentially('گزارش رسید :) ');
  await composer.pressSequentially(':fir');
  await expect(reza.page.getByRole('option', { name: '🔥 :fire:' })).toBeVisible();
  await composer.press('Enter');
  await reza.page.getByRole('button', { name: 'اموجی' }).click();
  await reza.page.getByRole('tab', { name: 'خوراکی و نوشیدنی' }).click();
  await reza.page.getByRole('dialog', { name: 'انتخاب اموجی' }).getByRole('button', { name: '🍉' }).click();
  await composer.press('Enter');
  await expect.poll(async () => (await serverMessages(token, team)).at(-1)?.content).toMatch(
    /^<p><span data-type="mention" data-id="[0-9a-f-]+" data-label="مریم حسینی">@مریم حسینی<\/span> گزارش رسید 😊 🔥🍉<\/p>$/,
  );
  await expect(composer).toHaveText('');

  // The mention in the sent message opens a card that leads to a direct conversation.
  await messageOf(reza.page, 'گزارش رسید').locator('[data-type="mention"]').click({ timeout: 15_000 });
  const card = reza.page.getByRole('dialog', { name: 'مریم حسینی' });
  await card.getByRole('button', { name: 'ارسال پیام' }).click({ timeout: 15_000 });
  await expect(reza.page.getByRole('heading', { name: 'مریم حسینی' })).toBeVisible();
  await expect(card).toHaveCount(0);
  await conversationLink(reza.page, 'تیم آلبرز').click({ timeout: 15_000 });
  // The draft is typed once the group's conversation is open, as a person would wait for it.
  await expect(reza.page.getByRole('heading', { name: 'تیم آلبرز' })).toBeVisible();

  await composer.pressSequentially('پیش‌نویس ماندگار');
  await reza.page.reload();
  await expect(reza.page.getByRole('textbox', { name: 'متن پیام' })).toHaveText('پیش‌نویس ماندگار');
  await reza.context.close();
});
