import type { DevserverContext } from "../context.js";
import type { SeedOrganization } from "../seed/demo-data.js";
import { isoTimestamp } from "../util/clock.js";
import { ChatRepository } from "./repository.js";
import { uuidV7 } from "./uuid7.js";

type Line = [speaker: number, content: string];

const TEAM_LINES: Line[] = [
  [0, "<p>سلام به همه، صبح بخیر!</p>"],
  [1, "<p>سلام، صبح شما هم بخیر 🌱</p>"],
  [2, "<p>جلسهٔ هفتگی ساعت ۱۰ برگزار می‌شود؟</p>"],
  [0, "<p>بله، لطفاً گزارش‌هایتان را تا ساعت ۹:۳۰ بفرستید.</p>"],
  [3, "<p>گزارش من آماده است، <strong>پیوست</strong> را در پوشهٔ مشترک گذاشتم.</p>"],
  [4, "<p>ممنون، من هم تا نیم ساعت دیگر می‌فرستم.</p>"],
];
const DIRECT_LINES: Line[] = [
  [0, "<p>سلام، وقت داری دربارهٔ پروژهٔ جدید صحبت کنیم؟</p>"],
  [1, "<p>سلام، بله. بعد از ناهار خوب است؟</p>"],
  [0, "<p>عالی است، ساعت ۲ می‌بینمت.</p>"],
];
const CHANNEL_LINES: Line[] = [
  [0, "<p>به کانال اطلاعیه‌های سازمان خوش آمدید.</p>"],
  [0, "<p>ساختمان روز پنجشنبه از ساعت ۱۴ تعطیل است.</p>"],
];

/**
 * Persian demo conversations for every organization with at least three people: a team group,
 * two direct chats and an announcements channel. Runs once per organization; an organization
 * that already has conversations is left alone.
 */
export function seedChatConversations(ctx: DevserverContext, organizations: readonly SeedOrganization[]): void {
  const chat = new ChatRepository(ctx.db);
  const start = ctx.clock.now() - 24 * 3600 * 1000;
  let tick = 0;
  const nextTime = () => start + (tick += 7 * 60 * 1000);

  for (const org of organizations) {
    const people = org.people
      .map((person) => ctx.users.findByEmail(org.id, `${person.local}@${org.id}`))
      .filter((user) => user !== undefined);
    if (people.length < 3 || chat.conversationRowsOf(org.id, people[0]!.id, null, 1).length > 0) continue;
    const [admin, first, second] = people as [(typeof people)[0], (typeof people)[0], (typeof people)[0]];

    const conversation = (
      type: "direct" | "group" | "channel",
      members: typeof people,
      lines: Line[],
      extra: { name?: string; description?: string; isOfficial?: boolean } = {},
    ) => {
      const id = uuidV7(nextTime());
      chat.insertConversation(
        {
          id,
          organizationId: org.id,
          type,
          createdBy: members[0]!.id,
          members: members.map((member, index) => ({
            userId: member.id,
            role: type === "direct" || index === 0 ? "admin" : "member",
          })),
          ...extra,
        },
        isoTimestamp(start),
      );
      for (const [speaker, content] of lines) {
        const at = nextTime();
        const sender = members[speaker % members.length]!;
        chat.insertMessage({ id: uuidV7(at), conversationId: id, senderId: sender.id, content, replyToId: null }, isoTimestamp(at));
      }
    };

    ctx.db.transaction(() => {
      conversation("channel", people, CHANNEL_LINES, {
        name: "اطلاعیه‌ها",
        description: "اخبار و اطلاعیه‌های رسمی سازمان",
        isOfficial: true,
      });
      conversation("direct", [first, second], DIRECT_LINES);
      conversation("direct", [admin, first], DIRECT_LINES);
      conversation("group", people, TEAM_LINES, { name: `تیم ${org.title}`, description: "گفتگوی روزانهٔ تیم" });
    })();
  }
}

/**
 * Fills a conversation with `count` numbered Persian messages from its members in turn, one
 * second apart and ending now — the long history the scrolling benchmark opens.
 */
export function seedBulkMessages(ctx: DevserverContext, conversationId: string, count: number): void {
  const chat = new ChatRepository(ctx.db);
  const members = chat.memberIds(conversationId);
  const end = ctx.clock.now();
  ctx.db.transaction(() => {
    for (let i = 0; i < count; i += 1) {
      const at = end - (count - i) * 1000;
      chat.insertMessage(
        {
          id: uuidV7(at),
          conversationId,
          senderId: members[i % members.length]!,
          content: `<p>پیام شمارهٔ ${i + 1} از تاریخچهٔ بلند گفتگو</p>`,
          replyToId: null,
        },
        isoTimestamp(at),
      );
    }
  })();
}
