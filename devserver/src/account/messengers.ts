import type { Database } from "better-sqlite3";
import type { FastifyInstance, FastifyRequest } from "fastify";
import { z } from "zod";
import { requireSignedIn, signedIn } from "../auth/authenticate.js";
import { digest, randomToken } from "../auth/secrets.js";
import type { DevserverContext } from "../context.js";
import { parseInput } from "../problems/parse.js";
import { ProblemError } from "../problems/problem-error.js";
import { isoTimestamp } from "../util/clock.js";
import { escapeHtml } from "../util/html.js";

export const MESSENGERS = ["bale", "telegram"] as const;
export type Messenger = (typeof MESSENGERS)[number];

/** Which bots this devserver has: Bale is set up, Telegram is not, so both card states can be seen. */
const BOTS: Record<Messenger, string | null> = { bale: "https://ble.ir/braxo_notice_bot", telegram: null };
/** A link code is good for ten minutes and one use. */
export const LINK_TOKEN_MS = 10 * 60 * 1000;

const messengerParams = z.strictObject({ messenger: z.enum(MESSENGERS, { error: 'must be "bale" or "telegram"' }) });
const patchBody = z.strictObject({ isEnabled: z.boolean({ error: "must be true or false" }) });
const completeBody = z.strictObject({
  token: z.string().min(1, "must not be empty").max(200),
  chatId: z.string().trim().regex(/^-?[0-9]{1,20}$/, "must be a number of up to 20 digits"),
});

interface LinkRow {
  messenger: Messenger;
  chat_id: string;
  is_enabled: number;
}

interface TokenRow {
  organization_id: string;
  user_id: string;
  messenger: Messenger;
  expires_at: string;
  used_at: string | null;
}

/** A person's messenger links, and the development page that plays the bot's side of linking. */
export async function messengerRoutes(app: FastifyInstance): Promise<void> {
  const ctx: DevserverContext = app.devserver;
  const db: Database = ctx.db;
  const links = db.prepare<[string, string], LinkRow>(
    "SELECT messenger, chat_id, is_enabled FROM messenger_links WHERE organization_id = ? AND user_id = ?",
  );
  const insertToken = db.prepare(
    "INSERT INTO messenger_link_tokens (token_hash, organization_id, user_id, messenger, expires_at) VALUES (?, ?, ?, ?, ?)",
  );
  const findToken = db.prepare<[string], TokenRow>("SELECT * FROM messenger_link_tokens WHERE token_hash = ?");
  const useToken = db.prepare("UPDATE messenger_link_tokens SET used_at = ? WHERE token_hash = ? AND used_at IS NULL");
  const upsertLink = db.prepare(
    `INSERT INTO messenger_links (organization_id, user_id, messenger, chat_id, is_enabled, linked_at) VALUES (?, ?, ?, ?, 1, ?)
     ON CONFLICT (organization_id, user_id, messenger) DO UPDATE SET chat_id = excluded.chat_id, is_enabled = 1, linked_at = excluded.linked_at`,
  );
  const setEnabled = db.prepare(
    "UPDATE messenger_links SET is_enabled = ? WHERE organization_id = ? AND user_id = ? AND messenger = ?",
  );
  const deleteLink = db.prepare("DELETE FROM messenger_links WHERE organization_id = ? AND user_id = ? AND messenger = ?");

  const messengerOf = (request: FastifyRequest): Messenger => parseInput(messengerParams, request.params, "path").messenger;

  app.get("/v1/notifications/me/messengers", { onRequest: requireSignedIn }, async (request) => {
    const { organization, user } = signedIn(request);
    const linked = new Map(links.all(organization.id, user.id).map((row) => [row.messenger, row]));
    return {
      items: MESSENGERS.map((messenger) => {
        const link = linked.get(messenger);
        return {
          messenger,
          configured: BOTS[messenger] !== null,
          linked: link !== undefined,
          isEnabled: link?.is_enabled === 1,
          chatId: link?.chat_id ?? null,
        };
      }),
    };
  });

  app.post("/v1/notifications/me/messengers/:messenger/link-tokens", { onRequest: requireSignedIn }, async (request, reply) => {
    const { organization, user } = signedIn(request);
    const messenger = messengerOf(request);
    const bot = BOTS[messenger];
    if (!bot) throw new ProblemError("UNPROCESSABLE", `No ${messenger} bot is configured on this server.`);
    const token = randomToken(24);
    insertToken.run(digest(token), organization.id, user.id, messenger, isoTimestamp(ctx.clock.now() + LINK_TOKEN_MS));
    return reply.code(201).send({ deepLink: `${bot}?start=${token}` });
  });

  app.patch("/v1/notifications/me/messengers/:messenger", { onRequest: requireSignedIn }, async (request) => {
    const { organization, user } = signedIn(request);
    const messenger = messengerOf(request);
    const { isEnabled } = parseInput(patchBody, request.body);
    if (setEnabled.run(isEnabled ? 1 : 0, organization.id, user.id, messenger).changes === 0) {
      throw new ProblemError("NOT_FOUND", `No ${messenger} account is linked.`);
    }
    return { messenger, isEnabled };
  });

  app.delete("/v1/notifications/me/messengers/:messenger", { onRequest: requireSignedIn }, async (request, reply) => {
    const { organization, user } = signedIn(request);
    const messenger = messengerOf(request);
    if (deleteLink.run(organization.id, user.id, messenger).changes === 0) {
      throw new ProblemError("NOT_FOUND", `No ${messenger} account is linked.`);
    }
    return reply.code(204).send();
  });

  // Development only: stands in for the bot receiving "/start <code>" from a chat.
  app.get("/dev/messenger-link", async (request, reply) => {
    const token = typeof (request.query as { start?: unknown }).start === "string" ? (request.query as { start: string }).start : "";
    const page = `<!doctype html><html lang="fa" dir="rtl"><meta charset="utf-8"><title>ربات آزمایشی</title>
<body style="font-family:sans-serif;max-width:30rem;margin:2rem auto">
<h1>ربات آزمایشی اعلان‌ها</h1>
<p>این صفحه فقط در سرور توسعه هست و کار ربات را با کد اتصال انجام می‌دهد.</p>
<form method="post" action="/dev/messenger-link">
<label>کد اتصال <input name="token" value="${escapeHtml(token)}" dir="ltr" required></label>
<label>شناسه گفتگو <input name="chatId" value="1000001" dir="ltr" required></label>
<button type="submit">Start</button>
</form></body></html>`;
    return reply.type("text/html; charset=utf-8").header("X-Content-Type-Options", "nosniff").send(page);
  });

  app.post("/dev/messenger-link", async (request, reply) => {
    const { token, chatId } = parseInput(completeBody, request.body);
    const hash = digest(token);
    const row = findToken.get(hash);
    const now = ctx.nowIso();
    if (!row || row.used_at !== null || row.expires_at <= now || request.organization?.id !== row.organization_id) {
      throw new ProblemError("GONE", "This link code is not valid any more; ask for a new one.");
    }
    db.transaction(() => {
      useToken.run(now, hash);
      upsertLink.run(row.organization_id, row.user_id, row.messenger, chatId, now);
    })();
    return reply.type("text/html; charset=utf-8").send(
      `<!doctype html><html lang="fa" dir="rtl"><meta charset="utf-8"><title>ربات آزمایشی</title><body><p role="status">حساب متصل شد.</p></body></html>`,
    );
  });
}
