import { spawn, spawnSync, type ChildProcess } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { request } from "node:http";
import { fileURLToPath } from "node:url";
import { afterEach, beforeEach, describe, expect, it } from "vitest";

// The built program, as `npm start` runs it (the test script builds first).
const MAIN = join(dirname(fileURLToPath(import.meta.url)), "..", "dist", "main.js");

interface Started {
  child: ChildProcess;
  output: () => string;
  port: number;
  exited: Promise<number | null>;
}

const children: ChildProcess[] = [];

function start(args: string[]): Promise<Started> {
  const child = spawn(process.execPath, [MAIN, ...args], { stdio: ["ignore", "pipe", "pipe"] });
  children.push(child);
  let output = "";
  const exited = new Promise<number | null>((resolve) => child.on("exit", (code) => resolve(code)));
  return new Promise((resolve, reject) => {
    const onData = (chunk: Buffer) => {
      output += chunk.toString();
      const match = /devserver listening http:\/\/127\.0\.0\.1:(\d+)\n/.exec(output);
      const bannerDone = args.includes("demo") ? /user4@zagros\.localhost.*\n/.test(output) : /devserver database .*\n/.test(output);
      if (match && bannerDone) {
        resolve({ child, output: () => output, port: Number(match[1]), exited });
      }
    };
    child.stdout.on("data", onData);
    child.stderr.on("data", (chunk: Buffer) => (output += chunk.toString()));
    exited.then((code) => reject(new Error(`devserver exited with ${code} before it was ready:\n${output}`)));
  });
}

/** Signs in on the plain port, choosing the tenant by the Host header. */
function login(port: number, password = "braxo-demo"): Promise<number> {
  return new Promise((resolve, reject) => {
    const body = JSON.stringify({ email: "admin@alborz.localhost", password });
    const req = request(
      { host: "127.0.0.1", port, method: "POST", path: "/v1/auth/login", headers: { "content-type": "application/json", host: `alborz.localhost:${port}` } },
      (res) => {
        res.resume();
        resolve(res.statusCode ?? 0);
      },
    );
    req.on("error", reject);
    req.end(body);
  });
}

let dir: string;
beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), "devserver-main-test-"));
});
afterEach(() => {
  // A failed assertion must not leave a devserver running.
  for (const child of children.splice(0)) if (child.exitCode === null && child.signalCode === null) child.kill("SIGKILL");
  rmSync(dir, { recursive: true, force: true });
});

describe("the devserver program", () => {
  it("documents its flags", () => {
    const result = spawnSync(process.execPath, [MAIN, "--help"], { encoding: "utf8" });
    expect(result.status).toBe(0);
    for (const flag of ["--port", "--tls-port", "--memory", "--data-dir", "--tls-dir", "--seed demo", "--demo-password", "--access-token-ttl", "--otp-fixed", "--web-dist", "--updates-dir", "--quiet", "--print-cert-path"]) {
      expect(result.stdout).toContain(flag);
    }
  });

  it("stops with status 2 on an unknown flag", () => {
    const result = spawnSync(process.execPath, [MAIN, "--prot", "1"], { encoding: "utf8" });
    expect(result.status).toBe(2);
    expect(result.stderr).toBe("devserver: Unknown option '--prot'\nRun with --help for the list of flags.\n");
  });

  it("prints where the CA certificate is kept", () => {
    const result = spawnSync(process.execPath, [MAIN, "--data-dir", dir, "--print-cert-path"], { encoding: "utf8" });
    expect(result.stdout).toBe(`${join(dir, "tls", "ca.pem")}\n`);
  });

  it("serves, stops cleanly on SIGTERM, and finds its data again after a restart", async () => {
    const args = ["--port", "0", "--tls-port", "0", "--data-dir", dir, "--seed", "demo", "--quiet"];
    const first = await start(args);
    expect(first.output()).toContain("demo password: braxo-demo");
    expect(first.output()).toContain("  admin@alborz.localhost  09120000000  سارا احمدی  admin\n");
    expect(await login(first.port)).toBe(200);
    const ca = readFileSync(join(dir, "tls", "ca.pem"), "utf8");
    expect(readFileSync(join(dir, "tls", "spki-sha256.txt"), "utf8")).toMatch(/^[A-Za-z0-9+/]{43}=\n$/);

    first.child.kill("SIGTERM");
    expect(await first.exited).toBe(0);
    expect(first.output()).toContain("devserver stopped; database closed\n");

    const second = await start([...args.slice(0, -1), "--demo-password", "changed-pw"]);
    expect(second.output()).toContain("(existing account; password left unchanged)");
    expect(await login(second.port)).toBe(200);
    expect(readFileSync(join(dir, "tls", "ca.pem"), "utf8")).toBe(ca);
    second.child.kill("SIGINT");
    expect(await second.exited).toBe(0);
  });

  it("keeps nothing behind in memory mode", async () => {
    const running = await start(["--port", "0", "--tls-port", "0", "--memory", "--quiet"]);
    const caPath = /devserver CA certificate (\S+)/.exec(running.output())?.[1] ?? "";
    expect(existsSync(caPath)).toBe(true);
    running.child.kill("SIGTERM");
    expect(await running.exited).toBe(0);
    expect(existsSync(dirname(caPath))).toBe(false);
  });
});
