import { randomUUID } from "node:crypto";
import type { DevserverContext } from "../context.js";
import type { SeedOrganization } from "../seed/demo-data.js";
import { CalendarRepository } from "./repository.js";

/** Solar-calendar occasions, the same day every year: [month-day, title, official holiday]. */
const OCCASIONS: [string, string, boolean][] = [
  ["01-01", "عید نوروز", true],
  ["01-02", "عید نوروز", true],
  ["01-03", "عید نوروز", true],
  ["01-04", "عید نوروز", true],
  ["01-12", "روز جمهوری اسلامی", true],
  ["01-13", "روز طبیعت", true],
  ["02-25", "روز بزرگداشت فردوسی", false],
  ["03-14", "رحلت امام خمینی", true],
  ["03-15", "قیام ۱۵ خرداد", true],
  ["07-08", "روز بزرگداشت مولوی", false],
  ["08-13", "روز دانش‌آموز", false],
  ["09-16", "روز دانشجو", false],
  ["09-30", "شب یلدا", false],
  ["11-22", "پیروزی انقلاب اسلامی", true],
  ["12-29", "روز ملی شدن صنعت نفت", true],
];

/**
 * The demo calendar of each organization that has no calendar yet: the yearly occasions, one
 * event of the organization, and a colleague's birthday shared with the administrator.
 */
export function seedCalendar(ctx: DevserverContext, organizations: readonly SeedOrganization[]): void {
  const calendar = new CalendarRepository(ctx.db);
  const now = ctx.nowIso();
  ctx.db.transaction(() => {
    for (const org of organizations) {
      if (calendar.hasEvents(org.id)) continue;
      const admin = ctx.users.findByEmail(org.id, `admin@${org.id}`);
      const colleague = ctx.users.findByEmail(org.id, `user1@${org.id}`);
      for (const [monthDay, title, isHoliday] of OCCASIONS) {
        calendar.insertEvent(
          { id: randomUUID(), organizationId: org.id, title, jalaliDate: `1404-${monthDay}`, gregorianDate: null, dateString: null, isHoliday, reoccur: true, isCustom: false, createdBy: null },
          now,
        );
      }
      calendar.insertEvent(
        { id: randomUUID(), organizationId: org.id, title: "جشن سالگرد تأسیس سازمان", jalaliDate: "1404-10-05", gregorianDate: "2025-12-26", dateString: "۵ دی", isHoliday: false, reoccur: true, isCustom: true, createdBy: admin?.id ?? null },
        now,
      );
      if (!admin || !colleague) continue;
      calendar.insertDate(
        {
          id: randomUUID(),
          organizationId: org.id,
          ownerId: colleague.id,
          title: `تولد ${colleague.fullName ?? ""}`.trim(),
          jalaliDate: "1404-10-02",
          gregorianDate: "2025-12-23",
          dateString: "۲ دی",
          reoccur: true,
          description: null,
          emoji: "🎂",
        },
        [admin.id],
        now,
      );
    }
  })();
}
