import type { DevserverContext } from "../context.js";
import type { SeedOrganization } from "../seed/demo-data.js";
import { HighlightStore } from "./highlights.js";
import { StickyNoteStore } from "./sticky-notes.js";

const YELLOW = { id: "color-yellow", colorHeader: "#FFEFBE", colorBody: "#FFF5DF", colorText: "#18181A" };
const GREEN = { id: "color-green", colorHeader: "#AFDA9F", colorBody: "#BCDEAF", colorText: "#18181A" };

const DEMO_NOTES = [
  { title: "کارهای این هفته", body: "[x] بررسی گزارش فروش\n[ ] جلسه با تیم فنی\n[ ] ارسال فاکتورها", colors: GREEN, position: { x: 40, y: 40 } },
  { title: null, body: "<p>ایده‌های جلسهٔ بعد</p><p>گفتگو دربارهٔ برنامهٔ سال آینده و بودجهٔ تیم‌ها</p>", colors: YELLOW, position: { x: 480, y: 80 } },
];

const DEMO_HIGHLIGHTS = [
  {
    name: "اعلانات",
    icon: "megaphone" as const,
    color: "#3b82f6" as const,
    group: "تیم فنی",
    pages: [
      { title: "تعطیلات پایان سال", content: "<h2>تعطیلات پایان سال</h2><p>دفتر از ۲۵ اسفند تا ۵ فروردین تعطیل است.</p>" },
      { title: "به‌روزرسانی سامانه", content: "<p>نسخهٔ تازهٔ سامانه <strong>پنجشنبه</strong> نصب می‌شود.</p>" },
    ],
  },
  {
    name: "منابع انسانی",
    icon: "users-2" as const,
    color: "#10b981" as const,
    group: "مدیران",
    pages: [{ title: "آیین‌نامهٔ مرخصی", content: "<p>درخواست مرخصی دست‌کم سه روز پیش ثبت شود.</p>" }],
  },
];

/** Demo notes for each organization's administrator and two highlights with pages; skipped where any exist. */
export function seedNotes(ctx: DevserverContext, organizations: readonly SeedOrganization[]): void {
  const notes = new StickyNoteStore(ctx.db);
  const highlights = new HighlightStore(ctx.db);
  const now = ctx.nowIso();
  ctx.db.transaction(() => {
    for (const org of organizations) {
      const admin = ctx.users.findByEmail(org.id, `admin@${org.id}`);
      if (admin && notes.list({ organizationId: org.id, userId: admin.id }, 1, 0).total === 0) {
        for (const note of DEMO_NOTES) {
          notes.create({ organizationId: org.id, userId: admin.id }, { ...note, size: { width: 400, height: 250 } }, now);
        }
      }
      if (highlights.all(org.id).length > 0) continue;
      DEMO_HIGHLIGHTS.forEach((demo, index) => {
        const group = ctx.db.prepare("SELECT id FROM groups WHERE organization_id = ? AND name = ?").get(org.id, demo.group) as { id: string } | undefined;
        if (!group) return;
        const highlight = highlights.create(
          org.id,
          { name: demo.name, icon: demo.icon, color: demo.color, sortOrder: index + 1, isActive: true, groupIds: [group.id] },
          now,
        );
        demo.pages.forEach((page, order) =>
          highlights.createPage(highlight.id, { ...page, contentFormat: "html", sortOrder: order + 1, isActive: true }, now),
        );
      });
    }
  })();
}
