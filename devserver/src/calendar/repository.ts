import type { Database } from "better-sqlite3";

export interface CalendarEvent {
  id: string;
  title: string;
  jalaliDate: string;
  gregorianDate: string | null;
  dateString: string | null;
  isHoliday: boolean;
  reoccur: boolean;
  isCustom: boolean;
  createdAt: string;
  updatedAt: string;
}

export interface PersonalDate {
  id: string;
  title: string;
  jalaliDate: string;
  gregorianDate: string | null;
  dateString: string | null;
  reoccur: boolean;
  description: string | null;
  emoji: string | null;
  ownerId: string;
  owner: { id: string; fullName: string | null };
  /** Whom the owner shared it with; only the owner sees this list. */
  sharedWith?: string[];
  createdAt: string;
  updatedAt: string;
}

export interface DayNote {
  date: string;
  content: string;
  updatedAt: string;
}

interface EventRow {
  id: string;
  organization_id: string;
  title: string;
  jalali_date: string;
  gregorian_date: string | null;
  date_string: string | null;
  is_holiday: 0 | 1;
  reoccur: 0 | 1;
  is_custom: 0 | 1;
  created_at: string;
  updated_at: string;
}

interface PersonalRow {
  id: string;
  organization_id: string;
  owner_id: string;
  owner_name: string | null;
  title: string;
  jalali_date: string;
  gregorian_date: string | null;
  date_string: string | null;
  reoccur: 0 | 1;
  description: string | null;
  emoji: string | null;
  created_at: string;
  updated_at: string;
}

export type EventFields = Pick<CalendarEvent, "title" | "jalaliDate" | "gregorianDate" | "dateString" | "isHoliday" | "reoccur">;
export type PersonalFields = Pick<PersonalDate, "title" | "jalaliDate" | "gregorianDate" | "dateString" | "reoccur" | "description" | "emoji">;

const eventOf = (row: EventRow): CalendarEvent => ({
  id: row.id,
  title: row.title,
  jalaliDate: row.jalali_date,
  gregorianDate: row.gregorian_date,
  dateString: row.date_string,
  isHoliday: row.is_holiday === 1,
  reoccur: row.reoccur === 1,
  isCustom: row.is_custom === 1,
  createdAt: row.created_at,
  updatedAt: row.updated_at,
});

const PERSONAL_SELECT = `SELECT d.*, u.full_name AS owner_name FROM calendar_personal_dates d JOIN users u ON u.id = d.owner_id`;

/** The calendar's rows; every statement is prepared once with bound values. */
export class CalendarRepository {
  readonly #db: Database;
  readonly #eventsOfYear;
  readonly #event;
  readonly #insertEvent;
  readonly #updateEvent;
  readonly #deleteEvent;
  readonly #datesOfYear;
  readonly #date;
  readonly #insertDate;
  readonly #updateDate;
  readonly #deleteDate;
  readonly #sharesOf;
  readonly #share;
  readonly #isSharedWith;
  readonly #notes;
  readonly #putNote;
  readonly #deleteNote;

  constructor(db: Database) {
    this.#db = db;
    this.#eventsOfYear = db.prepare(
      `SELECT * FROM calendar_events WHERE organization_id = ? AND (substr(jalali_date, 1, 4) = ? OR reoccur = 1)
       ORDER BY substr(jalali_date, 6), created_at`,
    );
    this.#event = db.prepare("SELECT * FROM calendar_events WHERE id = ? AND organization_id = ?");
    this.#insertEvent = db.prepare(
      `INSERT INTO calendar_events (id, organization_id, title, jalali_date, gregorian_date, date_string, is_holiday, reoccur, is_custom, created_by, created_at, updated_at)
       VALUES (@id, @organizationId, @title, @jalaliDate, @gregorianDate, @dateString, @isHoliday, @reoccur, @isCustom, @createdBy, @now, @now)`,
    );
    this.#updateEvent = db.prepare(
      `UPDATE calendar_events SET title = @title, jalali_date = @jalaliDate, gregorian_date = @gregorianDate, date_string = @dateString,
       is_holiday = @isHoliday, reoccur = @reoccur, updated_at = @now WHERE id = @id`,
    );
    this.#deleteEvent = db.prepare("DELETE FROM calendar_events WHERE id = ?");
    this.#datesOfYear = db.prepare(
      `${PERSONAL_SELECT}
       WHERE d.organization_id = @organizationId
         AND (d.owner_id = @userId OR d.id IN (SELECT date_id FROM calendar_personal_date_shares WHERE user_id = @userId))
         AND (substr(d.jalali_date, 1, 4) = @year OR d.reoccur = 1)
       ORDER BY substr(d.jalali_date, 6), d.created_at`,
    );
    this.#date = db.prepare(`${PERSONAL_SELECT} WHERE d.id = ? AND d.organization_id = ?`);
    this.#insertDate = db.prepare(
      `INSERT INTO calendar_personal_dates (id, organization_id, owner_id, title, jalali_date, gregorian_date, date_string, reoccur, description, emoji, created_at, updated_at)
       VALUES (@id, @organizationId, @ownerId, @title, @jalaliDate, @gregorianDate, @dateString, @reoccur, @description, @emoji, @now, @now)`,
    );
    this.#updateDate = db.prepare(
      `UPDATE calendar_personal_dates SET title = @title, jalali_date = @jalaliDate, gregorian_date = @gregorianDate, date_string = @dateString,
       reoccur = @reoccur, description = @description, emoji = @emoji, updated_at = @now WHERE id = @id`,
    );
    this.#deleteDate = db.prepare("DELETE FROM calendar_personal_dates WHERE id = ?");
    this.#sharesOf = db.prepare("SELECT user_id FROM calendar_personal_date_shares WHERE date_id = ? ORDER BY user_id");
    this.#share = db.prepare("INSERT OR IGNORE INTO calendar_personal_date_shares (date_id, user_id) VALUES (?, ?)");
    this.#isSharedWith = db.prepare("SELECT 1 FROM calendar_personal_date_shares WHERE date_id = ? AND user_id = ?");
    this.#notes = db.prepare("SELECT date, content, updated_at FROM day_notes WHERE user_id = ? AND date BETWEEN ? AND ? ORDER BY date");
    this.#putNote = db.prepare(
      `INSERT INTO day_notes (organization_id, user_id, date, content, updated_at) VALUES (?, ?, ?, ?, ?)
       ON CONFLICT (user_id, date) DO UPDATE SET content = excluded.content, updated_at = excluded.updated_at`,
    );
    this.#deleteNote = db.prepare("DELETE FROM day_notes WHERE user_id = ? AND date = ?");
  }

  /** The organization's events dated in a Jalali year, and every yearly one. */
  eventsOfYear(organizationId: string, year: string): CalendarEvent[] {
    return (this.#eventsOfYear.all(organizationId, year) as EventRow[]).map(eventOf);
  }

  event(organizationId: string, id: string): CalendarEvent | null {
    const row = this.#event.get(id, organizationId) as EventRow | undefined;
    return row ? eventOf(row) : null;
  }

  hasEvents(organizationId: string): boolean {
    return this.#db.prepare("SELECT 1 FROM calendar_events WHERE organization_id = ? LIMIT 1").get(organizationId) !== undefined;
  }

  insertEvent(event: EventFields & { id: string; organizationId: string; isCustom: boolean; createdBy: string | null }, now: string): void {
    this.#insertEvent.run({
      ...event,
      gregorianDate: event.gregorianDate ?? null,
      dateString: event.dateString ?? null,
      isHoliday: event.isHoliday ? 1 : 0,
      reoccur: event.reoccur ? 1 : 0,
      isCustom: event.isCustom ? 1 : 0,
      now,
    });
  }

  updateEvent(id: string, fields: EventFields, now: string): void {
    this.#updateEvent.run({ ...fields, id, isHoliday: fields.isHoliday ? 1 : 0, reoccur: fields.reoccur ? 1 : 0, now });
  }

  deleteEvent(id: string): void {
    this.#deleteEvent.run(id);
  }

  /** A person's own dates and those shared with them, dated in a Jalali year or yearly. */
  datesOfYear(organizationId: string, userId: string, year: string): PersonalDate[] {
    return (this.#datesOfYear.all({ organizationId, userId, year }) as PersonalRow[]).map((row) => this.#dateOf(row, userId));
  }

  /** One date as the person sees it; null when it is not theirs nor shared with them. */
  dateFor(organizationId: string, userId: string, id: string): PersonalDate | null {
    const row = this.#date.get(id, organizationId) as PersonalRow | undefined;
    if (!row) return null;
    if (row.owner_id !== userId && this.#isSharedWith.get(id, userId) === undefined) return null;
    return this.#dateOf(row, userId);
  }

  insertDate(date: PersonalFields & { id: string; organizationId: string; ownerId: string }, shareWith: readonly string[], now: string): void {
    this.#db.transaction(() => {
      this.#insertDate.run({ ...date, reoccur: date.reoccur ? 1 : 0, now });
      for (const userId of shareWith) this.#share.run(date.id, userId);
    })();
  }

  updateDate(id: string, fields: PersonalFields, now: string): void {
    this.#updateDate.run({ ...fields, id, reoccur: fields.reoccur ? 1 : 0, now });
  }

  deleteDate(id: string): void {
    this.#deleteDate.run(id);
  }

  notes(userId: string, from: string, to: string): DayNote[] {
    return (this.#notes.all(userId, from, to) as { date: string; content: string; updated_at: string }[]).map((row) => ({
      date: row.date,
      content: row.content,
      updatedAt: row.updated_at,
    }));
  }

  /** Keeps a day's note; an empty text removes it. */
  putNote(organizationId: string, userId: string, date: string, content: string, now: string): void {
    if (content === "") this.#deleteNote.run(userId, date);
    else this.#putNote.run(organizationId, userId, date, content, now);
  }

  #dateOf(row: PersonalRow, userId: string): PersonalDate {
    const date: PersonalDate = {
      id: row.id,
      title: row.title,
      jalaliDate: row.jalali_date,
      gregorianDate: row.gregorian_date,
      dateString: row.date_string,
      reoccur: row.reoccur === 1,
      description: row.description,
      emoji: row.emoji,
      ownerId: row.owner_id,
      owner: { id: row.owner_id, fullName: row.owner_name },
      createdAt: row.created_at,
      updatedAt: row.updated_at,
    };
    if (row.owner_id === userId) date.sharedWith = (this.#sharesOf.all(row.id) as { user_id: string }[]).map((share) => share.user_id);
    return date;
  }
}
