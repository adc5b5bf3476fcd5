import { expect, test, type Page } from '@playwright/test';
import { DEMO_PASSWORD } from '../support/devserver';
import { expectPanel, signInWithPassword } from '../support/sign-in';
import { tenantRig } from '../support/tenant-rig';

// The message list as a reader sees it, photographed in light and dark at two window sizes:
// two senders over two days, date separators, sender groups with avatars, an edited message,
// a call's line with its duration, a link and a lone emoji shown large.
test.describe.configure({ mode: 'serial' });

const ALBORZ = 'alborz.localhost';
const rig = tenantRig(ALBORZ);

async function session(email: string): Promise<{ token: string; userId: string }> {
  const answer = await rig.api('POST', '/v1/auth/login', null, { email, password: DEMO_PASSWORD });
  return { token: answer.json.accessToken, userId: answer.json.user.id };
}

async function conversationId(token: string, name: string): Promise<string> {
  const answer = await rig.api('GET', '/v1/chat/conversations?limit=100', token);
  return answer.json.items.find((item: { name: string | null }) => item.name === name).id;
}

const SIZES = [
  { width: 1366, height: 820 },
  { width: 800, height: 700 },
];

test('a conversation of two senders over two days, as the reader sees it', async () => {
  const maryam = await session('user2@alborz.localhost');
  const reza = await session('user3@alborz.localhost');
  const team = await conversationId(maryam.token, 'تیم آلبرز');
  const post = async (who: { token: string }, content: string) =>
    (await rig.api('POST', `/v1/chat/conversations/${team}/messages`, who.token, { content })).json as { id: string; createdAt: string };

  // A call of two people, long enough to have a duration, leaves its line when the last one leaves.
  const room = (await rig.api('POST', `/v1/chat/conversations/${team}/live-room`, maryam.token)).json.liveRoom.id as string;
  await rig.api('POST', `/v1/chat/conversations/${team}/live-room`, reza.token);
  const draft = await post(reza, '<p>جلسهٔ فردا ساعت ۹ است</p>');
  await post(reza, '<p>لطفاً دیر نکنید</p>');
  await post(maryam, '<p>نشانی گزارش: https://example.com/report/1403، لطفاً ببینید.</p>');
  await expect.poll(() => Date.now() - Date.parse(draft.createdAt)).toBeGreaterThan(2000);
  await rig.api('PATCH', `/v1/chat/messages/${draft.id}`, reza.token, { content: '<p>جلسهٔ فردا ساعت ۱۰ است</p>' });
  await rig.api('DELETE', `/v1/chat/live-rooms/${room}/participants/me`, reza.token);
  await rig.api('DELETE', `/v1/chat/live-rooms/${room}/participants/me`, maryam.token);
  await post(maryam, '<p>🎉</p>');

  for (const colorScheme of ['light', 'dark'] as const) {
    for (const size of SIZES) {
      const context = await rig.browser().newContext({ locale: 'fa-IR', colorScheme, viewport: SIZES[0] });
      const page = await context.newPage();
      await page.goto(`${rig.devserver().tenantOrigin(ALBORZ)}/panel`);
      await signInWithPassword(page, 'user1@alborz.localhost');
      await expectPanel(page);
      await page.setViewportSize(size);
      await page.goto(`${rig.devserver().tenantOrigin(ALBORZ)}/panel/chat/${team}`);
      await expect(page.getByRole('log', { name: 'پیام‌ها' }).getByText(/^جلسهٔ فردا ساعت ۱۰ است/)).toBeAttached();
      await page.screenshot({ path: test.info().outputPath(`chat-${colorScheme}-${size.width}x${size.height}.png`) });
      // The narrow window is photographed to be looked at; the wide one is also checked.
      if (size.width === 1366) await expectConversation(page);
      await context.close();
    }
  }
});

async function expectConversation(page: Page): Promise<void> {
  const list = page.getByRole('log', { name: 'پیام‌ها' });
  await expect(list.getByText(/^جلسهٔ فردا ساعت ۱۰ است/)).toBeVisible();
  await expect(list.getByRole('separator', { name: 'امروز' })).toBeAttached();
  await expect(list.getByRole('separator', { name: 'دیروز' })).toBeAttached();
  await expect(list.locator('.chat-message.group-start .chat-sender-avatar').first()).toBeVisible();
  // Reza's two messages are one group: his name shows once above them.
  await expect(list.locator('.chat-message.grouped').filter({ hasText: 'لطفاً دیر نکنید' })).toHaveCount(1);
  await expect(list.getByText('ویرایش‌شده')).toBeVisible();
  await expect(list.getByText(/^تماس پایان یافت · .+ ثانیه · ۲ نفر$/)).toBeVisible();
  await expect(list.getByRole('link', { name: 'https://example.com/report/1403' })).toBeVisible();
  // The lone emoji is drawn as its picture, large.
  const lone = list.locator('.chat-message.lone-emoji .chat-message-body img.emoji[alt="🎉"]');
  await expect(lone).toBeVisible();
  expect((await lone.boundingBox())!.height).toBeGreaterThanOrEqual(48);
}
