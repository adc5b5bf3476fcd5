#!/usr/bin/env node
// Load run against a devserver started here on loopback: one notification socket per
// organization plus many concurrent HTTP clients for a bounded time. Build first
// (`npm --prefix devserver run build`); `npm --prefix devserver run load` does both.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { Agent, request } from "node:http";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { WebSocket } from "ws";

const { values } = parseArgs({
  options: {
    seconds: { type: "string", default: "60" },
    organizations: { type: "string", default: "20" },
    clients: { type: "string", default: "200" },
  },
});
const SECONDS = Math.min(Number(values.seconds), 600);
const ORGANIZATIONS = Math.min(Number(values.organizations), 200);
const CLIENTS = Math.min(Number(values.clients), 1000);
const MAIN = join(dirname(fileURLToPath(import.meta.url)), "..", "dist", "main.js");
const HOST = "127.0.0.1"; // loopback only

function startDevserver(tlsDir) {
  const child = spawn(
    process.execPath,
    [MAIN, "--memory", "--port", "0", "--tls-port", "0", "--tls-dir", tlsDir, "--seed-orgs", String(ORGANIZATIONS), "--quiet"],
    { stdio: ["ignore", "pipe", "inherit"] },
  );
  return new Promise((resolve, reject) => {
    let output = "";
    child.stdout.on("data", (chunk) => {
      output += chunk;
      const match = /devserver listening http:\/\/127\.0\.0\.1:(\d+)\n/.exec(output);
      if (match && /devserver database .*\n/.test(output)) resolve({ child, port: Number(match[1]) });
    });
    child.on("exit", (code) => reject(new Error(`devserver exited with ${code}`)));
  });
}

function call(agent, port, method, domain, path, { token, body } = {}) {
  return new Promise((resolve, reject) => {
    const headers = { host: `${domain}:${port}` };
    if (token) headers.authorization = `Bearer ${token}`;
    if (body) headers["content-type"] = "application/json";
    const req = request({ agent, host: HOST, port, method, path, headers }, (res) => {
      let text = "";
      res.setEncoding("utf8");
      res.on("data", (chunk) => (text += chunk));
      res.on("end", () => resolve({ status: res.statusCode, text }));
    });
    req.on("error", reject);
    req.end(body ? JSON.stringify(body) : undefined);
  });
}

function openStream(port, domain, token) {
  return new Promise((resolve, reject) => {
    const socket = new WebSocket(`ws://${HOST}:${port}/v1/notifications/ws?channel=desktop-stream`, [
      "braxo.notifications.v1",
      `braxo.token.${token}`,
    ], { headers: { host: `${domain}:${port}` } });
    socket.once("open", () => resolve(socket));
    socket.once("error", reject);
  });
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

const tlsDir = mkdtempSync(join(tmpdir(), "devserver-load-"));
const { child, port } = await startDevserver(tlsDir);
const agent = new Agent({ keepAlive: true, maxSockets: CLIENTS });
const domains = Array.from({ length: ORGANIZATIONS }, (_, i) => `org${i + 1}.localhost`);

try {
  const tokens = [];
  for (const domain of domains) {
    const login = await call(agent, port, "POST", domain, "/v1/auth/login", {
      body: { email: `admin@${domain}`, password: "braxo-demo" },
    });
    if (login.status !== 200) throw new Error(`sign-in at ${domain} failed: ${login.status} ${login.text}`);
    tokens.push(JSON.parse(login.text).accessToken);
  }

  let socketFailures = 0;
  const sockets = await Promise.all(domains.map((domain, i) => openStream(port, domain, tokens[i])));
  for (const socket of sockets) socket.on("close", () => (socketFailures += 1));

  const latencies = [];
  const failures = new Map();
  const deadline = Date.now() + SECONDS * 1000;
  const started = process.hrtime.bigint();
  await Promise.all(
    Array.from({ length: CLIENTS }, async (_, client) => {
      const org = client % ORGANIZATIONS;
      for (let n = 0; Date.now() < deadline; n += 1) {
        // Mostly the profile, every fourth call the directory lookup.
        const path = n % 4 === 3 ? `/api/runtime-config?domain=${domains[org]}` : "/v1/me";
        const t0 = process.hrtime.bigint();
        try {
          const response = await call(agent, port, "GET", domains[org], path, { token: tokens[org] });
          if (response.status !== 200) failures.set(response.status, (failures.get(response.status) ?? 0) + 1);
        } catch (error) {
          failures.set(error.code ?? "error", (failures.get(error.code ?? "error") ?? 0) + 1);
        }
        latencies.push(Number(process.hrtime.bigint() - t0) / 1e6);
      }
    }),
  );
  const elapsed = Number(process.hrtime.bigint() - started) / 1e9;
  const openAtEnd = sockets.filter((socket) => socket.readyState === WebSocket.OPEN).length;
  for (const socket of sockets) socket.removeAllListeners("close").close(1000);

  latencies.sort((a, b) => a - b);
  const summary = {
    seconds: Math.round(elapsed * 10) / 10,
    organizations: ORGANIZATIONS,
    notificationSockets: { opened: sockets.length, openAtEnd, droppedEarly: socketFailures },
    httpClients: CLIENTS,
    requests: latencies.length,
    requestsPerSecond: Math.round(latencies.length / elapsed),
    latencyMs: {
      p50: Math.round(percentile(latencies, 50) * 10) / 10,
      p99: Math.round(percentile(latencies, 99) * 10) / 10,
      max: Math.round(latencies[latencies.length - 1] * 10) / 10,
    },
    failures: Object.fromEntries(failures),
  };
  console.log(JSON.stringify(summary, null, 2));
  process.exitCode = failures.size === 0 && socketFailures === 0 && openAtEnd === ORGANIZATIONS ? 0 : 1;
} finally {
  agent.destroy();
  child.kill("SIGTERM");
  await new Promise((resolve) => child.once("exit", resolve));
  rmSync(tlsDir, { recursive: true, force: true });
}
