import { createHmac, randomUUID, timingSafeEqual } from "node:crypto";

/** Claims of an access token; `session_id` is also read by the browser page to bind its tab to a session. */
export interface AccessClaims {
  sub: string;
  org: string;
  session_id: string;
  iat: number;
  exp: number;
  jti: string;
}

export type AccessTokenCheck =
  | { ok: true; claims: AccessClaims }
  | { ok: false; reason: "malformed" | "bad-signature" | "expired" };

const HEADER = Buffer.from(JSON.stringify({ alg: "HS256", typ: "JWT" })).toString("base64url");

function isClaims(value: unknown): value is AccessClaims {
  if (typeof value !== "object" || value === null) return false;
  const v = value as Record<string, unknown>;
  return (
    typeof v.sub === "string" &&
    typeof v.org === "string" &&
    typeof v.session_id === "string" &&
    typeof v.jti === "string" &&
    Number.isInteger(v.iat) &&
    Number.isInteger(v.exp)
  );
}

/** HS256 JSON Web Tokens signed with the data directory's own secret. */
export class AccessTokenSigner {
  readonly #secret: Buffer;

  constructor(secret: Buffer) {
    if (secret.length < 32) throw new Error("access token secret must be at least 32 bytes");
    this.#secret = secret;
  }

  sign(subject: { userId: string; organizationId: string; sessionId: string }, nowSeconds: number, ttlSeconds: number): string {
    const claims: AccessClaims = {
      sub: subject.userId,
      org: subject.organizationId,
      session_id: subject.sessionId,
      iat: nowSeconds,
      exp: nowSeconds + ttlSeconds,
      jti: randomUUID(),
    };
    const payload = Buffer.from(JSON.stringify(claims)).toString("base64url");
    return `${HEADER}.${payload}.${this.#signature(`${HEADER}.${payload}`)}`;
  }

  verify(token: string, nowSeconds: number): AccessTokenCheck {
    const parts = token.split(".");
    if (parts.length !== 3 || parts[0] !== HEADER) return { ok: false, reason: "malformed" };
    const [, payload, signature] = parts as [string, string, string];
    const expected = Buffer.from(this.#signature(`${HEADER}.${payload}`));
    const actual = Buffer.from(signature);
    if (actual.length !== expected.length || !timingSafeEqual(actual, expected)) {
      return { ok: false, reason: "bad-signature" };
    }
    let claims: unknown;
    try {
      claims = JSON.parse(Buffer.from(payload, "base64url").toString("utf8"));
    } catch {
      return { ok: false, reason: "malformed" };
    }
    if (!isClaims(claims)) return { ok: false, reason: "malformed" };
    if (nowSeconds >= claims.exp) return { ok: false, reason: "expired" };
    return { ok: true, claims };
  }

  #signature(input: string): string {
    return createHmac("sha256", this.#secret).update(input).digest("base64url");
  }
}
