#!/usr/bin/env node
// Where a chat send's time goes inside the devserver and on the wire: the same send to the
// team conversation, one at a time as the outbox sends them, measured
//   1. inside the devserver (`app.inject`, no socket at all),
//   2. from Node over one kept-alive TLS connection (what a browser's connection costs
//      without the browser),
// each with the sender's own live chat socket open, as a signed-in window has it, so every
// send also pushes `newMessage` to that socket. Prints the median and 90th percentile per send.
//
// Usage: node devserver/bench/send-route.mjs [--sends 1000]
// Build first (`npm --prefix devserver run build`). Not part of the test command.
import { mkdtempSync, rmSync } from "node:fs";
import { Agent, request } from "node:https";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { WebSocket } from "ws";

const { values } = parseArgs({ options: { sends: { type: "string", default: "1000" } } });
const SENDS = Math.min(Number(values.sends), 20_000);
const DIST = join(dirname(fileURLToPath(import.meta.url)), "..", "dist");
const { startDevserver } = await import(join(DIST, "start.js"));
const { uuidV7 } = await import(join(DIST, "chat", "uuid7.js"));

const DOMAIN = "alborz.localhost";
const tlsDir = mkdtempSync(join(tmpdir(), "devserver-send-"));
const devserver = await startDevserver({ port: 0, tlsPort: 0, tlsDir, announce: () => {}, seed: { demo: true } });
const { app } = devserver;
const agent = new Agent({ keepAlive: true, maxSockets: 1, ca: devserver.tls.caCertPem });

function tlsCall(method, path, { token, body } = {}) {
  return new Promise((resolve, reject) => {
    const headers = { host: `${DOMAIN}:${devserver.tlsPort}` };
    if (token) headers.authorization = `Bearer ${token}`;
    if (body) headers["content-type"] = "application/json";
    const req = request(
      { agent, host: "127.0.0.1", servername: DOMAIN, port: devserver.tlsPort, method, path, headers },
      (res) => {
        let text = "";
        res.setEncoding("utf8");
        res.on("data", (chunk) => (text += chunk));
        res.on("end", () => resolve({ status: res.statusCode, text }));
      },
    );
    req.on("error", reject);
    req.end(body ? JSON.stringify(body) : undefined);
  });
}

function injectCall(method, path, { token, body } = {}) {
  const headers = { host: `${DOMAIN}:${devserver.tlsPort}` };
  if (token) headers.authorization = `Bearer ${token}`;
  if (body) headers["content-type"] = "application/json";
  return app
    .inject({ method, url: path, headers, payload: body ? JSON.stringify(body) : undefined })
    .then((res) => ({ status: res.statusCode, text: res.body }));
}

function openLiveSocket(token) {
  return new Promise((resolve, reject) => {
    const socket = new WebSocket(`wss://127.0.0.1:${devserver.tlsPort}/v1/chat/ws`, ["braxo.chat.v1", `braxo.token.${token}`], {
      headers: { host: `${DOMAIN}:${devserver.tlsPort}` },
      ca: devserver.tls.caCertPem,
      servername: DOMAIN,
    });
    let frames = 0;
    socket.on("message", () => (frames += 1));
    socket.once("open", () => resolve({ socket, frames: () => frames }));
    socket.once("error", reject);
  });
}

async function timedSends(label, send, token, conversationId) {
  const times = [];
  const started = performance.now();
  for (let index = 0; index < SENDS; index += 1) {
    const id = uuidV7(Date.now());
    const begin = performance.now();
    const answer = await send("POST", `/v1/chat/conversations/${conversationId}/messages`, {
      token,
      body: { id, content: `<p>پیام شمارهٔ ${index + 1}</p>`, attachmentIds: [] },
    });
    times.push(performance.now() - begin);
    if (answer.status !== 201) throw new Error(`${label}: send ${index + 1} answered ${answer.status} ${answer.text}`);
  }
  const total = performance.now() - started;
  times.sort((a, b) => a - b);
  const at = (p) => times[Math.min(times.length - 1, Math.floor(p * times.length))].toFixed(2);
  console.log(`${label}: ${SENDS} sends, median ${at(0.5)} ms, p90 ${at(0.9)} ms, ${Math.round((SENDS / total) * 1000)} sends/s`);
}

try {
  const login = await tlsCall("POST", "/v1/auth/login", { body: { email: `user1@${DOMAIN}`, password: "braxo-demo" } });
  const { accessToken: token } = JSON.parse(login.text);
  const list = JSON.parse((await tlsCall("GET", "/v1/chat/conversations?limit=100", { token })).text);
  const team = list.items.find((c) => c.name === "تیم آلبرز");
  const live = await openLiveSocket(token);
  console.log(`team conversation: ${team.memberCount} members; load average ${(await import("node:os")).loadavg().map((n) => n.toFixed(2)).join(" ")}`);
  await timedSends("inside the devserver (app.inject)", injectCall, token, team.id);
  await timedSends("Node over one kept-alive TLS connection", tlsCall, token, team.id);
  console.log(`live frames received by the sender's socket: ${live.frames()}`);
  live.socket.close();
} finally {
  agent.destroy();
  await devserver.close();
  rmSync(tlsDir, { recursive: true, force: true });
}
