import type { Database, Statement } from "better-sqlite3";
import type { NotificationFeed } from "../notifications/feed.js";
import { isoTimestamp } from "../util/clock.js";
import type { RemindRepeat } from "./model.js";
import { reminderNotice } from "./notices.js";

/** How often the devserver looks for reminders that came due. */
export const REMINDER_SWEEP_MS = 5000;
/** The longest advance a reminder may ask for (three days). */
const LONGEST_ADVANCE_MS = 4320 * 60_000;
const REPEAT_MS: Record<RemindRepeat, number> = { "half-day": 12 * 3600_000, daily: 24 * 3600_000, weekend: 7 * 24 * 3600_000 };

/** The next reminder time after `now` for a repeating reminder that came due at `remindAt`. */
export function nextRemindAt(remindAt: number, repeat: RemindRepeat, now: number): number {
  const step = REPEAT_MS[repeat];
  return remindAt + step * (Math.floor(Math.max(0, now - remindAt) / step) + 1);
}

interface CandidateRow {
  message_id: string;
  user_id: string;
  organization_id: string;
  organization_name: string;
  subject: string | null;
  sender_name: string;
  remind_at: string;
  remind_repeat: RemindRepeat | null;
  notify_before_minutes: number;
}

/**
 * Tells each person once about a mail reminder whose time, less its advance, has come; a
 * repeating reminder moves on to its next time, a single one stays set and is marked as told.
 * Mail in the trash is not reminded of.
 */
export class MailReminders {
  readonly #candidates: Statement<[string]>;
  readonly #told: Statement<[string, string, string]>;
  readonly #moved: Statement<[string, string, string]>;
  readonly #db: Database;
  readonly #feed: NotificationFeed;

  constructor(db: Database, feed: NotificationFeed) {
    this.#db = db;
    this.#feed = feed;
    this.#candidates = db.prepare(
      `SELECT s.message_id, s.user_id, m.organization_id, o.title AS organization_name, m.subject,
              COALESCE(NULLIF(trim(u.full_name), ''), u.email) AS sender_name,
              s.remind_at, s.remind_repeat, s.notify_before_minutes
       FROM mail_states s
       JOIN mail_messages m ON m.id = s.message_id
       JOIN organizations o ON o.id = m.organization_id
       JOIN users u ON u.id = m.sender_id
       WHERE s.remind_at IS NOT NULL AND s.remind_at <= ? AND s.deleted = 0
         AND (s.reminder_told_for IS NULL OR s.reminder_told_for <> s.remind_at)`,
    );
    this.#told = db.prepare("UPDATE mail_states SET reminder_told_for = remind_at WHERE message_id = ? AND user_id = ? AND remind_at = ?");
    this.#moved = db.prepare("UPDATE mail_states SET remind_at = ? WHERE message_id = ? AND user_id = ?");
  }

  /** Sends what came due by `now`; answers how many people were told. */
  sweep(now: number): number {
    const rows = this.#candidates.all(isoTimestamp(now + LONGEST_ADVANCE_MS)) as CandidateRow[];
    const due = rows.filter((row) => Date.parse(row.remind_at) - row.notify_before_minutes * 60_000 <= now);
    for (const row of due) {
      this.#db.transaction(() => {
        if (row.remind_repeat) {
          this.#moved.run(isoTimestamp(nextRemindAt(Date.parse(row.remind_at), row.remind_repeat, now)), row.message_id, row.user_id);
        } else {
          this.#told.run(row.message_id, row.user_id, row.remind_at);
        }
        const notice = reminderNotice(
          { messageId: row.message_id, subject: row.subject, organizationName: row.organization_name, senderName: row.sender_name },
          isoTimestamp(now),
        );
        this.#feed.notifyWithAlert(row.organization_id, row.user_id, notice.event, notice.alert);
      })();
    }
    return due.length;
  }
}
