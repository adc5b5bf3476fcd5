import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { IncomingMessage } from "node:http";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { WebSocket } from "ws";
import type { AuthResponse } from "../auth/session-tokens.js";
import { startDevserver, type RunningDevserver } from "../start.js";
import { FakeClock } from "../testing/fake-clock.js";
import { ALBORZ, signIn } from "../testing/harness.js";
import { httpsGet, loopbackLookup } from "../testing/tls-client.js";

interface Outcome {
  /** The subprotocol header of the handshake answer, if the upgrade happened. */
  selected: string | undefined;
  status: number | undefined;
  socket: WebSocket | undefined;
  closed: Promise<{ code: number; reason: string }>;
}

let devserver: RunningDevserver;
let tlsDir: string;
const clock = new FakeClock();
const openSockets: WebSocket[] = [];

beforeAll(async () => {
  tlsDir = mkdtempSync(join(tmpdir(), "devserver-ws-test-"));
  devserver = await startDevserver({
    port: 0,
    tlsPort: 0,
    tlsDir,
    clock,
    announce: () => {},
    seed: { demo: true },
    settings: { scryptCost: 1024 },
  });
});
afterAll(async () => {
  await devserver.close();
  rmSync(tlsDir, { recursive: true, force: true });
});
afterEach(() => {
  for (const socket of openSockets.splice(0)) socket.terminate();
});

function connect(domain: string, path: string, protocols: string[]): Promise<Outcome> {
  return new Promise((resolve) => {
    const socket = new WebSocket(`wss://${domain}:${devserver.tlsPort}${path}`, protocols, {
      ca: devserver.tls.caCertPem,
      lookup: loopbackLookup,
    });
    openSockets.push(socket);
    let selected: string | undefined;
    const closed = new Promise<{ code: number; reason: string }>((done) =>
      socket.on("close", (code, reason) => done({ code, reason: reason.toString() })),
    );
    socket.on("upgrade", (response: IncomingMessage) => {
      selected = response.headers["sec-websocket-protocol"] as string | undefined;
    });
    socket.on("open", () => resolve({ selected, status: 101, socket, closed }));
    socket.on("unexpected-response", (_request, response) => {
      resolve({ selected: undefined, status: response.statusCode, socket: undefined, closed });
      response.resume();
    });
    socket.on("error", () => resolve({ selected, status: selected === undefined ? undefined : 101, socket: undefined, closed }));
  });
}

const token = (session: AuthResponse) => `braxo.token.${session.accessToken}`;

describe("live sockets over TLS", () => {
  it("serves the tenant origins with a certificate the local CA vouches for", async () => {
    const response = await httpsGet(
      `https://${ALBORZ}:${devserver.tlsPort}/api/runtime-config?domain=${ALBORZ}`,
      devserver.tls.caCertPem,
    );
    expect(response.status).toBe(200);
    expect(JSON.parse(response.body).chatWsUrl).toBe(`wss://${ALBORZ}:${devserver.tlsPort}`);
  });

  it.each([
    { path: "/v1/chat/ws", protocol: "braxo.chat.v1", channel: "chat" },
    { path: "/v1/notifications/ws?channel=desktop-stream", protocol: "braxo.notifications.v1", channel: "notifications" },
  ])("opens $path with a valid token, selects $protocol only, and ends it at sign-out", async ({ path, protocol, channel }) => {
    const session = await signIn(devserver.app, ALBORZ, "user1@alborz.localhost");
    const outcome = await connect(ALBORZ, path, [protocol, token(session)]);
    expect(outcome.status).toBe(101);
    expect(outcome.selected).toBe(protocol);
    const owners = [...devserver.app.devserver.liveSockets.find({ channel, userId: session.user.id })].map(([, o]) => o);
    expect(owners).toEqual([{ channel, organizationId: ALBORZ, userId: session.user.id, sessionId: expect.any(String) }]);

    const logout = await devserver.app.inject({
      method: "POST",
      url: "/v1/auth/logout",
      headers: { host: ALBORZ, authorization: `Bearer ${session.accessToken}` },
    });
    expect(logout.statusCode).toBe(204);
    expect(await outcome.closed).toEqual({ code: 4001, reason: "SESSION_REVOKED" });
  });

  it.each([
    { name: "no token", protocols: (_: AuthResponse) => ["braxo.chat.v1"], close: { code: 4001, reason: "UNAUTHENTICATED" } },
    {
      name: "a forged token",
      protocols: (s: AuthResponse) => ["braxo.chat.v1", `${token(s).slice(0, -4)}AAAA`],
      close: { code: 4001, reason: "UNAUTHENTICATED" },
    },
  ])("refuses $name with the right close code", async ({ protocols, close }) => {
    const session = await signIn(devserver.app, ALBORZ, "user2@alborz.localhost");
    const outcome = await connect(ALBORZ, "/v1/chat/ws", protocols(session));
    expect(outcome.selected).toBe("braxo.chat.v1");
    expect(await outcome.closed).toEqual(close);
  });

  it("finds the token whatever its place in the offered list", async () => {
    const session = await signIn(devserver.app, ALBORZ, "user2@alborz.localhost");
    const outcome = await connect(ALBORZ, "/v1/chat/ws", [token(session), "braxo.chat.v1"]);
    expect(outcome.selected).toBe("braxo.chat.v1");
    expect(outcome.socket?.readyState).toBe(WebSocket.OPEN);
  });

  it("closes with 4001 TOKEN_EXPIRED once the access token has expired", async () => {
    const session = await signIn(devserver.app, ALBORZ, "user3@alborz.localhost");
    clock.advanceSeconds(900);
    const outcome = await connect(ALBORZ, "/v1/notifications/ws", ["braxo.notifications.v1", token(session)]);
    expect(await outcome.closed).toEqual({ code: 4001, reason: "TOKEN_EXPIRED" });
  });

  it("closes with 4003 while the password must be changed", async () => {
    const session = await signIn(devserver.app, ALBORZ, "user4@alborz.localhost");
    devserver.app.devserver.db.prepare("UPDATE users SET must_change_password = 1 WHERE id = ?").run(session.user.id);
    const outcome = await connect(ALBORZ, "/v1/chat/ws", ["braxo.chat.v1", token(session)]);
    expect(await outcome.closed).toEqual({ code: 4003, reason: "PASSWORD_CHANGE_REQUIRED" });
  });

  it("selects no subprotocol, and so never echoes the token, when the product one is missing", async () => {
    const session = await signIn(devserver.app, ALBORZ, "admin@alborz.localhost");
    const outcome = await connect(ALBORZ, "/v1/chat/ws", ["braxo.notifications.v1", token(session)]);
    expect(outcome.selected).toBeUndefined();
  });

  it("refuses the upgrade on a host that serves no organization", async () => {
    const outcome = await connect("localhost", "/v1/chat/ws", ["braxo.chat.v1", "braxo.token.x"]);
    expect(outcome.status).toBe(404);
  });
});
