import { describe, expect, it } from "vitest";
import { defaultDataDir, FlagError, parseFlags } from "./flags.js";

const WEB = "/repo/web/dist";
const ENV = { XDG_DATA_HOME: "/data" };
const parse = (line: string) => parseFlags(line ? line.split(" ") : [], WEB, ENV);

describe("parseFlags", () => {
  it("has defaults for everything", () => {
    expect(parse("")).toEqual({
      help: false,
      printCertPath: false,
      port: 8787,
      tlsPort: 8788,
      dataDir: "/data/braxo-devserver",
      tlsDir: "/data/braxo-devserver/tls",
      seedDemo: false,
      seedOrganizations: 0,
      demoPassword: "braxo-demo",
      accessTokenTtlSeconds: 900,
      refreshTokenTtlSeconds: 2592000,
      otpFixed: null,
      webDist: WEB,
      updatesDir: "/data/braxo-devserver/updates",
      quiet: false,
    });
  });

  it("reads the documented command line", () => {
    expect(parse("--port 9000 --memory --seed demo --demo-password s3cret-pw --access-token-ttl 5 --otp-fixed 12345 --quiet")).toMatchObject({
      port: 9000,
      tlsPort: 9001,
      dataDir: null,
      tlsDir: null,
      updatesDir: null,
      seedDemo: true,
      demoPassword: "s3cret-pw",
      accessTokenTtlSeconds: 5,
      otpFixed: "12345",
      quiet: true,
    });
    expect(parse("--port 0")).toMatchObject({ port: 0, tlsPort: 0 });
    expect(parse("--memory --tls-dir /tmp/t --seed-orgs 20 --tls-port 9443")).toMatchObject({
      tlsDir: "/tmp/t",
      seedOrganizations: 20,
      tlsPort: 9443,
    });
  });

  it("falls back to ~/.local/share without XDG_DATA_HOME", () => {
    expect(defaultDataDir({ HOME: "/home/ana" })).toMatch(/\.local\/share\/braxo-devserver$/);
    expect(defaultDataDir({ XDG_DATA_HOME: " " })).toBe(defaultDataDir({}));
  });

  it.each([
    { line: "--bogus", message: "Unknown option '--bogus'" },
    { line: "--port 80x", message: '--port must be a whole number from 0 to 65535, not "80x"' },
    { line: "--port 65535", message: "--port 65535 needs an explicit --tls-port" },
    { line: "--port 9000 --tls-port 9000", message: "--tls-port must differ from --port" },
    { line: "--memory --data-dir /d", message: "--memory and --data-dir exclude each other" },
    { line: "--seed everything", message: '--seed knows only "demo", not "everything"' },
    { line: "--otp-fixed 1234", message: "--otp-fixed must be exactly 5 digits" },
    { line: "--demo-password short", message: "--demo-password must be at least 6 characters" },
    { line: "--access-token-ttl 0", message: '--access-token-ttl must be a whole number from 1 to 604800, not "0"' },
    { line: "--memory --print-cert-path", message: "--print-cert-path with --memory needs --tls-dir" },
  ])("refuses $line", ({ line, message }) => {
    expect(() => parse(line)).toThrow(new FlagError(message));
  });
});
