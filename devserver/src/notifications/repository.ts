import type { Database, Statement } from "better-sqlite3";
import type { Alert, NotificationEvent, NotificationTarget, StreamFrame } from "./model.js";

type LoggedFrame = Extract<StreamFrame, { cursor: string }>;
type LoggedType = LoggedFrame["type"];

interface StreamRow {
  cursor: number | bigint;
  type: LoggedType;
  body: string;
}

interface AlertRow {
  id: string;
  kind: string;
  target: string;
  title: string;
  sender_name: string | null;
  excerpt: string | null;
  read_at: string | null;
  created_at: string;
}

export interface NewAlert {
  id: string;
  kind: string;
  target: NotificationTarget;
  title: string;
  senderName: string | null;
  excerpt: string | null;
}

const SQLITE_MAX_INTEGER = 2n ** 63n - 1n;

/** A client cursor (any size of decimal) as a bound SQLite integer; larger ones clamp. */
function cursorValue(cursor: string): bigint {
  const value = BigInt(cursor);
  return value > SQLITE_MAX_INTEGER ? SQLITE_MAX_INTEGER : value;
}

function alertOf(row: AlertRow): Alert {
  return {
    id: row.id,
    kind: row.kind,
    target: JSON.parse(row.target) as NotificationTarget,
    presentation: { title: row.title, senderName: row.sender_name, excerpt: row.excerpt },
    readAt: row.read_at,
    createdAt: row.created_at,
  };
}

function frameOf(row: StreamRow): LoggedFrame {
  const cursor = String(row.cursor);
  const body = JSON.parse(row.body) as Record<string, unknown>;
  switch (row.type) {
    case "event":
      return { schemaVersion: 1, type: "event", cursor, event: body as unknown as NotificationEvent };
    case "alert-read":
      return { schemaVersion: 1, type: "alert-read", cursor, alertIds: body.alertIds as string[] };
    case "notifications-removed":
      return { schemaVersion: 1, type: "notifications-removed", cursor, eventIds: body.eventIds as string[] };
  }
}

/** The stream log and the alerts of every person, in the shared database. */
export class NotificationRepository {
  readonly #append: Statement;
  readonly #after: Statement;
  readonly #bounds: Statement;
  readonly #insertAlert: Statement;
  readonly #alerts: Statement;
  readonly #unread: Statement;
  readonly #alert: Statement;
  readonly #markRead: Statement;
  readonly #unreadIds: Statement;
  readonly #markAllRead: Statement;

  constructor(db: Database) {
    this.#append = db.prepare(
      "INSERT INTO notification_stream (organization_id, user_id, type, body, created_at) VALUES (?, ?, ?, ?, ?)",
    );
    this.#after = db
      .prepare(
        "SELECT cursor, type, body FROM notification_stream WHERE organization_id = ? AND user_id = ? AND cursor > ? ORDER BY cursor",
      )
      .safeIntegers(true);
    this.#bounds = db
      .prepare(
        "SELECT MIN(cursor) AS oldest, MAX(cursor) AS newest FROM notification_stream WHERE organization_id = ? AND user_id = ?",
      )
      .safeIntegers(true);
    this.#insertAlert = db.prepare(
      `INSERT INTO notification_alerts (id, organization_id, user_id, kind, target, title, sender_name, excerpt, read_at, created_at)
       VALUES (?, ?, ?, ?, ?, ?, ?, ?, NULL, ?)`,
    );
    this.#alerts = db.prepare(
      `SELECT * FROM notification_alerts WHERE organization_id = ? AND user_id = ?
       ORDER BY created_at DESC, id DESC LIMIT ?`,
    );
    this.#unread = db.prepare(
      "SELECT COUNT(*) AS n FROM notification_alerts WHERE organization_id = ? AND user_id = ? AND read_at IS NULL",
    );
    this.#alert = db.prepare("SELECT * FROM notification_alerts WHERE organization_id = ? AND user_id = ? AND id = ?");
    this.#markRead = db.prepare(
      "UPDATE notification_alerts SET read_at = ? WHERE organization_id = ? AND user_id = ? AND id = ? AND read_at IS NULL",
    );
    this.#unreadIds = db.prepare(
      "SELECT id FROM notification_alerts WHERE organization_id = ? AND user_id = ? AND read_at IS NULL",
    );
    this.#markAllRead = db.prepare(
      "UPDATE notification_alerts SET read_at = ? WHERE organization_id = ? AND user_id = ? AND read_at IS NULL",
    );
  }

  /** Appends one frame body to a person's log and answers the frame with its new cursor. */
  append(organizationId: string, userId: string, type: LoggedType, body: object, now: string): LoggedFrame {
    const info = this.#append.run(organizationId, userId, type, JSON.stringify(body), now);
    return frameOf({ cursor: info.lastInsertRowid, type, body: JSON.stringify(body) });
  }

  framesAfter(organizationId: string, userId: string, cursor: string): LoggedFrame[] {
    return (this.#after.all(organizationId, userId, cursorValue(cursor)) as StreamRow[]).map(frameOf);
  }

  /** The newest cursor of a person's log and the oldest one still kept ("0" for an empty log). */
  bounds(organizationId: string, userId: string): { current: string; oldest: string } {
    const row = this.#bounds.get(organizationId, userId) as { oldest: bigint | null; newest: bigint | null };
    return { current: String(row.newest ?? 0n), oldest: String(row.oldest ?? 0n) };
  }

  insertAlert(organizationId: string, userId: string, alert: NewAlert, now: string): void {
    this.#insertAlert.run(
      alert.id,
      organizationId,
      userId,
      alert.kind,
      JSON.stringify(alert.target),
      alert.title,
      alert.senderName,
      alert.excerpt,
      now,
    );
  }

  alerts(organizationId: string, userId: string, limit: number): Alert[] {
    return (this.#alerts.all(organizationId, userId, limit) as AlertRow[]).map(alertOf);
  }

  unreadCount(organizationId: string, userId: string): number {
    return (this.#unread.get(organizationId, userId) as { n: number }).n;
  }

  alert(organizationId: string, userId: string, id: string): Alert | null {
    const row = this.#alert.get(organizationId, userId, id) as AlertRow | undefined;
    return row ? alertOf(row) : null;
  }

  /** Marks one alert read; answers whether it was unread before. */
  markRead(organizationId: string, userId: string, id: string, now: string): boolean {
    return this.#markRead.run(now, organizationId, userId, id).changes === 1;
  }

  /** Marks every unread alert read; answers the IDs that changed. */
  markAllRead(organizationId: string, userId: string, now: string): string[] {
    const ids = (this.#unreadIds.all(organizationId, userId) as { id: string }[]).map((row) => row.id);
    this.#markAllRead.run(now, organizationId, userId);
    return ids;
  }
}
