#!/usr/bin/env node
// A 100 MB drive upload to the devserver and how much the server's resident memory grows while
// it is received and stored. The devserver runs as its own process with its database on disk
// (as `npm start` has it); the file is sent from disk as a multipart form over plain HTTP, and
// the server's resident set (VmRSS from /proc) is sampled every 20 ms. Prints the resident set
// before, the largest growth during the upload, the growth once it is stored, and the rate.
//
// Usage: node bench/devserver/upload-memory.mjs [--megabytes 100]
// Build first (`npm --prefix devserver run build`). Linux only (/proc). Not part of the test command.
import { spawn } from "node:child_process";
import { createReadStream, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { request } from "node:http";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

// The drive takes at most 100 MiB a file.
const { values } = parseArgs({ options: { megabytes: { type: "string", default: "100" } } });
const BYTES = Math.round(Math.min(Number(values.megabytes), 100) * 1024 * 1024);
// `BRAXO_DEVSERVER_DIST` names another devserver build to compare.
const MAIN = join(process.env.BRAXO_DEVSERVER_DIST ?? join(dirname(fileURLToPath(import.meta.url)), "..", "..", "devserver", "dist"), "main.js");
const DOMAIN = "alborz.localhost";

const work = mkdtempSync(join(tmpdir(), "braxo-upload-bench-"));
const child = spawn(process.execPath, [MAIN, "--port", "0", "--tls-port", "0", "--data-dir", work, "--seed", "demo", "--quiet"], { stdio: ["ignore", "pipe", "inherit"] });
const port = await new Promise((resolve, reject) => {
  let output = "";
  child.stdout.on("data", (chunk) => {
    output += chunk;
    const found = /listening http:\/\/127\.0\.0\.1:(\d+)/.exec(output);
    if (found) resolve(Number(found[1]));
  });
  child.once("exit", (code) => reject(new Error(`devserver exited with ${code}:\n${output}`)));
});
const rssBytes = () => Number(/VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${child.pid}/status`, "utf8"))?.[1] ?? 0) * 1024;
/** One request on the organization's host; `file` sends a file from disk as the multipart form field `file`. */
const call = (method, path, { token, json, file } = {}) =>
  new Promise((resolve, reject) => {
    const boundary = "----braxo-bench-boundary";
    const head = file ? `--${boundary}\r\nContent-Disposition: form-data; name="file"; filename="${file.name}"\r\nContent-Type: application/octet-stream\r\n\r\n` : "";
    const tail = `\r\n--${boundary}--\r\n`;
    const body = json ? JSON.stringify(json) : null;
    const headers = { host: `${DOMAIN}:${port}` };
    if (token) headers.authorization = `Bearer ${token}`;
    if (json) Object.assign(headers, { "content-type": "application/json", "content-length": Buffer.byteLength(body) });
    if (file) Object.assign(headers, { "content-type": `multipart/form-data; boundary=${boundary}`, "content-length": Buffer.byteLength(head) + statSync(file.path).size + Buffer.byteLength(tail) });
    const req = request({ host: "127.0.0.1", port, method, path, headers }, (res) => {
      let text = "";
      res.setEncoding("utf8");
      res.on("data", (chunk) => (text += chunk));
      res.on("end", () => resolve({ status: res.statusCode, text }));
    });
    req.on("error", reject);
    if (body) req.end(body);
    else if (file) {
      req.write(head);
      const stream = createReadStream(file.path);
      stream.pipe(req, { end: false });
      stream.on("end", () => req.end(tail));
      stream.on("error", reject);
    } else req.end();
  });

try {
  const login = await call("POST", "/v1/auth/login", { json: { email: `admin@${DOMAIN}`, password: "braxo-demo" } });
  const token = JSON.parse(login.text).accessToken;
  const upload = async (name, path) => {
    const answer = await call("POST", "/v1/drive/files", { token, file: { name, path } });
    if (answer.status !== 201) throw new Error(`upload answered ${answer.status}: ${answer.text}`);
  };
  // A small upload first, so the route's code and the database are warm.
  const small = join(work, "small.bin");
  writeFileSync(small, Buffer.alloc(64 * 1024, 7));
  await upload("warm-up.bin", small);
  const big = join(work, "big.bin");
  const block = Buffer.alloc(1024 * 1024);
  for (let at = 0; at < block.length; at += 4) block.writeUInt32LE((at * 2654435761) >>> 0, at);
  writeFileSync(big, Buffer.alloc(0));
  for (let written = 0; written < BYTES; written += block.length) writeFileSync(big, block.subarray(0, Math.min(block.length, BYTES - written)), { flag: "a" });

  const before = rssBytes();
  let peak = before;
  const trace = [];
  const sampler = setInterval(() => { const now = rssBytes(); peak = Math.max(peak, now); if (process.env.TRACE) trace.push(((now - before) / 1048576).toFixed(0)); }, 20);
  const started = performance.now();
  await upload("big.bin", big);
  const seconds = (performance.now() - started) / 1000;
  clearInterval(sampler);
  if (process.env.TRACE) console.log(trace.join(" "));
  peak = Math.max(peak, rssBytes());
  const after = rssBytes();
  const mib = (bytes) => (bytes / 1024 / 1024).toFixed(1);
  console.log(`upload of ${mib(BYTES)} MiB in ${seconds.toFixed(1)} s (${mib(BYTES / seconds)} MiB/s)`);
  console.log(`server resident set before ${mib(before)} MiB; largest growth during the upload ${mib(peak - before)} MiB; after it ${mib(after - before)} MiB`);
} finally {
  child.kill("SIGTERM");
  await new Promise((resolve) => child.once("exit", resolve));
  rmSync(work, { recursive: true, force: true });
}
