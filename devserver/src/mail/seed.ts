import { createCipheriv, randomBytes, randomUUID } from "node:crypto";
import type { DevserverContext } from "../context.js";
import { uuidV7 } from "../chat/uuid7.js";
import { samplePdf } from "../drive/sample-files.js";
import type { SeedOrganization } from "../seed/demo-data.js";
import { isoTimestamp } from "../util/clock.js";
import { MailRepository, type NewRecipient } from "./repository.js";
import { snippetOf } from "./send.js";
import { TemplateRepository } from "./templates.js";

/** Two Persian templates for each organization that has none, written by its administrator. */
function seedTemplates(ctx: DevserverContext, org: SeedOrganization): void {
  const templates = new TemplateRepository(ctx.db);
  const admin = ctx.users.findByEmail(org.id, `admin@${org.id}`);
  if (!admin || templates.hasAny(org.id)) return;
  const now = ctx.nowIso();
  templates.insert(
    org.id,
    admin.id,
    {
      title: "گزارش هفتگی",
      category: "گزارش",
      description: "ساختار گزارش کار هفتگی تیم",
      content: "<h2>گزارش هفتگی</h2><p><strong>کارهای انجام‌شده:</strong></p><ul><li><p>...</p></li></ul><p><strong>برنامه هفته آینده:</strong></p><ul><li><p>...</p></li></ul>",
    },
    now,
  );
  templates.insert(
    org.id,
    admin.id,
    {
      title: "دعوت به جلسه",
      category: "جلسه",
      description: null,
      content: "<p>با سلام،</p><p>از شما دعوت می‌شود در جلسه روز ... ساعت ... در اتاق جلسات شرکت کنید.</p><p>با احترام</p>",
    },
    now,
  );
}

/** The encrypted-body JSON of a plain body under a raw 32-byte key (AES-256-GCM, 12-byte IV, tag appended). */
export function encryptForDemo(plain: string, key: Buffer): string {
  const iv = randomBytes(12);
  const cipher = createCipheriv("aes-256-gcm", key, iv);
  const sealed = Buffer.concat([cipher.update(plain, "utf8"), cipher.final(), cipher.getAuthTag()]);
  return JSON.stringify({ iv: iv.toString("base64"), ciphertext: sealed.toString("base64") });
}

interface Person {
  id: string;
}

/**
 * Persian demo mail for every organization with at least three people: for each person a
 * report with a PDF and a text attachment, a meeting invitation with copies, a reply they sent,
 * an encrypted message (its sender's key registered with a fresh random key, shown on their key
 * page) and a draft. Runs once per organization.
 */
export function seedMail(ctx: DevserverContext, organizations: readonly SeedOrganization[]): void {
  const mail = new MailRepository(ctx.db);
  const start = ctx.clock.now() - 3 * 24 * 3600 * 1000;
  let tick = 0;
  const nextMs = () => start + (tick += 11 * 60 * 1000);

  for (const org of organizations) seedTemplates(ctx, org);

  for (const org of organizations) {
    const people = org.people
      .map((person) => ctx.users.findByEmail(org.id, `${person.local}@${org.id}`))
      .filter((user) => user !== undefined);
    if (people.length < 3 || mail.hasMessages(org.id)) continue;

    const send = (
      sender: Person,
      recipients: NewRecipient[],
      subject: string,
      body: string,
      extra: { parentId?: string; encrypted?: boolean; tags?: string[]; draft?: boolean } = {},
    ): string => {
      const ms = nextMs();
      const id = uuidV7(ms);
      const now = isoTimestamp(ms);
      mail.insertMessage({
        id,
        organizationId: org.id,
        senderId: sender.id,
        subject,
        body,
        snippet: snippetOf(body, extra.encrypted === true),
        status: extra.draft ? "draft" : "sent",
        isEncrypted: extra.encrypted === true,
        parentId: extra.parentId ?? null,
        createdAt: now,
      });
      if (extra.draft) mail.setDraftRecipients(id, recipients.map((recipient) => ({ id: recipient.userId, type: recipient.type })));
      else mail.insertRecipients(id, recipients);
      mail.insertState(id, sender.id, now, true);
      if (!extra.draft) for (const recipient of recipients) mail.insertState(id, recipient.userId, now, false);
      mail.setTags(org.id, id, extra.tags ?? [], randomUUID);
      return id;
    };

    ctx.db.transaction(() => {
      const keys = new Map<string, Buffer>();
      const keyOf = (person: Person) => {
        let key = keys.get(person.id);
        if (!key) {
          key = randomBytes(32);
          keys.set(person.id, key);
          mail.setEncryptionKey(org.id, person.id, key.toString("base64"), ctx.nowIso());
        }
        return key;
      };

      people.forEach((person, index) => {
        const colleague = people[(index + 1) % people.length]!;
        const manager = people[(index + 2) % people.length]!;
        const others = people.filter((other) => other.id !== person.id && other.id !== manager.id);

        const report = send(
          colleague,
          [{ userId: person.id, type: "to" }],
          "گزارش هفتگی پروژه",
          "<p>سلام،</p><p>گزارش هفتگی پروژه پیوست شده است. لطفاً تا <strong>چهارشنبه</strong> نظرتان را بفرستید.</p>",
          { tags: ["گزارش", "پروژه"] },
        );
        const now = ctx.nowIso();
        const pdf = randomUUID();
        const notes = randomUUID();
        mail.insertAttachment({ id: pdf, organization_id: org.id, uploader_id: colleague.id, file_name: "گزارش-هفتگی.pdf", mime_type: "application/pdf", content: samplePdf(["Weekly report", "Project status: on track"]), created_at: now });
        mail.insertAttachment({ id: notes, organization_id: org.id, uploader_id: colleague.id, file_name: "یادداشت‌ها.txt", mime_type: "text/plain", content: Buffer.from("یادداشت‌های جلسه\nمرور برنامه و بودجه\n", "utf8"), created_at: now });
        mail.attach(report, [pdf, notes]);

        send(
          manager,
          [{ userId: person.id, type: "to" }, ...others.slice(0, 2).map((other) => ({ userId: other.id, type: "cc" as const }))],
          "دعوت به جلسه برنامه‌ریزی",
          "<p>همکاران گرامی،</p><p>جلسه برنامه‌ریزی فصل آینده <em>شنبه ساعت ۱۰</em> در اتاق جلسات برگزار می‌شود.</p>",
          { tags: ["جلسه"] },
        );

        send(person, [{ userId: colleague.id, type: "to" }], "Re: گزارش هفتگی پروژه", "<p>ممنون، گزارش را خواندم. چند نکته در جلسه می‌گویم.</p>", {
          parentId: report,
        });

        const keyHolder = index === 0 ? people[1]! : people[0]!;
        send(
          keyHolder,
          [{ userId: person.id, type: "to" }],
          "اطلاعات محرمانه قرارداد",
          encryptForDemo("<p>مبلغ نهایی قرارداد <strong>۴۲۰ میلیون تومان</strong> است. لطفاً جایی منتشر نکنید.</p>", keyOf(keyHolder)),
          { encrypted: true },
        );

        send(person, [{ userId: manager.id, type: "to" }], "پیش‌نویس برنامه سفر کاری", "<p>برنامه سفر کاری ماه آینده: ...</p>", { draft: true });
      });
    })();
  }
}

/**
 * Fills a person's inbox with `count` numbered Persian messages from the organization's other
 * people in turn, one minute apart and ending now — the long inbox the mail benchmark opens.
 */
export function seedBulkMail(ctx: DevserverContext, organizationId: string, recipientId: string, count: number): void {
  const mail = new MailRepository(ctx.db);
  const senders = ctx.db
    .prepare("SELECT id FROM users WHERE organization_id = ? AND id <> ? ORDER BY email")
    .all(organizationId, recipientId) as Person[];
  const end = ctx.clock.now();
  ctx.db.transaction(() => {
    for (let i = 0; i < count; i += 1) {
      const ms = end - (count - i) * 60_000;
      const id = uuidV7(ms);
      const now = isoTimestamp(ms);
      const sender = senders[i % senders.length]!;
      const body = `<p>متن پیام شمارهٔ ${i + 1} برای آزمون صندوق ورودی پرحجم.</p>`;
      mail.insertMessage({ id, organizationId, senderId: sender.id, subject: `پیام شمارهٔ ${i + 1}`, body, snippet: snippetOf(body, false), status: "sent", isEncrypted: false, parentId: null, createdAt: now });
      mail.insertRecipients(id, [{ userId: recipientId, type: "to" }]);
      mail.insertState(id, sender.id, now, true);
      mail.insertState(id, recipientId, now, false);
    }
  })();
}
