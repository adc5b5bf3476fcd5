import { homedir } from "node:os";
import { join, resolve } from "node:path";
import { parseArgs } from "node:util";
import { DEFAULT_DEMO_PASSWORD } from "../seed/demo-data.js";

export interface Flags {
  help: boolean;
  printCertPath: boolean;
  port: number;
  tlsPort: number;
  /** null: the database lives in memory. */
  dataDir: string | null;
  tlsDir: string | null;
  seedDemo: boolean;
  seedOrganizations: number;
  demoPassword: string;
  accessTokenTtlSeconds: number;
  refreshTokenTtlSeconds: number;
  otpFixed: string | null;
  webDist: string | null;
  updatesDir: string | null;
  quiet: boolean;
}

export class FlagError extends Error {
  override name = "FlagError";
}

const OPTIONS = {
  help: { type: "boolean" },
  "print-cert-path": { type: "boolean" },
  port: { type: "string" },
  "tls-port": { type: "string" },
  memory: { type: "boolean" },
  "data-dir": { type: "string" },
  "tls-dir": { type: "string" },
  seed: { type: "string" },
  "seed-orgs": { type: "string" },
  "demo-password": { type: "string" },
  "access-token-ttl": { type: "string" },
  "refresh-token-ttl": { type: "string" },
  "otp-fixed": { type: "string" },
  "web-dist": { type: "string" },
  "updates-dir": { type: "string" },
  quiet: { type: "boolean" },
} as const;

function integer(flag: string, text: string | undefined, fallback: number, min: number, max: number): number {
  if (text === undefined) return fallback;
  if (!/^\d+$/.test(text) || Number(text) < min || Number(text) > max) {
    throw new FlagError(`--${flag} must be a whole number from ${min} to ${max}, not ${JSON.stringify(text)}`);
  }
  return Number(text);
}

export function defaultDataDir(env: NodeJS.ProcessEnv = process.env): string {
  const base = env.XDG_DATA_HOME?.trim() ? env.XDG_DATA_HOME : join(homedir(), ".local", "share");
  return join(base, "braxo-devserver");
}

/** Turns the command line into checked settings; `defaultWebDist` is ../web/dist beside the devserver. */
export function parseFlags(argv: string[], defaultWebDist: string, env: NodeJS.ProcessEnv = process.env): Flags {
  let values;
  try {
    ({ values } = parseArgs({ args: argv, options: OPTIONS, strict: true, allowPositionals: false }));
  } catch (error) {
    throw new FlagError((error as Error).message);
  }
  if (values.memory && values["data-dir"] !== undefined) throw new FlagError("--memory and --data-dir exclude each other");
  if (values.seed !== undefined && values.seed !== "demo") {
    throw new FlagError(`--seed knows only "demo", not ${JSON.stringify(values.seed)}`);
  }
  const otpFixed = values["otp-fixed"] ?? null;
  if (otpFixed !== null && !/^\d{5}$/.test(otpFixed)) throw new FlagError("--otp-fixed must be exactly 5 digits");
  const demoPassword = values["demo-password"] ?? DEFAULT_DEMO_PASSWORD;
  if (demoPassword.length < 6) throw new FlagError("--demo-password must be at least 6 characters");

  const port = integer("port", values.port, 8787, 0, 65535);
  const dataDir = values.memory ? null : resolve(values["data-dir"] ?? defaultDataDir(env));
  const tlsDir = values["tls-dir"] !== undefined ? resolve(values["tls-dir"]) : dataDir && join(dataDir, "tls");
  if (values["print-cert-path"] && tlsDir === null) {
    throw new FlagError("--print-cert-path with --memory needs --tls-dir");
  }
  const tlsPort = integer("tls-port", values["tls-port"], port === 0 ? 0 : port + 1, 0, 65535);
  if (tlsPort > 65535) throw new FlagError("--port 65535 needs an explicit --tls-port");
  if (tlsPort !== 0 && tlsPort === port) throw new FlagError("--tls-port must differ from --port");
  return {
    help: values.help ?? false,
    printCertPath: values["print-cert-path"] ?? false,
    port,
    tlsPort,
    dataDir,
    tlsDir,
    seedDemo: values.seed === "demo",
    seedOrganizations: integer("seed-orgs", values["seed-orgs"], 0, 0, 200),
    demoPassword,
    accessTokenTtlSeconds: integer("access-token-ttl", values["access-token-ttl"], 900, 1, 7 * 24 * 3600),
    refreshTokenTtlSeconds: integer("refresh-token-ttl", values["refresh-token-ttl"], 30 * 24 * 3600, 1, 365 * 24 * 3600),
    otpFixed,
    webDist: resolve(values["web-dist"] ?? defaultWebDist),
    updatesDir:
      values["updates-dir"] !== undefined ? resolve(values["updates-dir"]) : dataDir && join(dataDir, "updates"),
    quiet: values.quiet ?? false,
  };
}
