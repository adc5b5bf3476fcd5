#!/usr/bin/env node
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { bannerLines } from "./cli/banner.js";
import { FlagError, parseFlags, type Flags } from "./cli/flags.js";
import { HELP_TEXT } from "./cli/help.js";
import { MEMORY_DATABASE } from "./db/open.js";
import { DEMO_ORGANIZATIONS } from "./seed/demo-data.js";
import { startDevserver } from "./start.js";
import { TLS_FILES } from "./tls/certificates.js";

const DEVSERVER_ROOT = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const DATABASE_FILE = "devserver.sqlite";
const DEMO_IDS = new Set(DEMO_ORGANIZATIONS.map((org) => org.id));

async function run(flags: Flags): Promise<void> {
  const temporaryTlsDir = flags.tlsDir === null ? mkdtempSync(join(tmpdir(), "braxo-devserver-tls-")) : null;
  const tlsDir = flags.tlsDir ?? (temporaryTlsDir as string);
  const removeTemporary = () => {
    if (temporaryTlsDir) rmSync(temporaryTlsDir, { recursive: true, force: true });
  };
  const databasePath = flags.dataDir ? join(flags.dataDir, DATABASE_FILE) : MEMORY_DATABASE;

  let devserver;
  try {
    devserver = await startDevserver({
      port: flags.port,
      tlsPort: flags.tlsPort,
      tlsDir,
      databasePath,
      logger: { level: flags.quiet ? "warn" : "info" },
      seed: { demo: flags.seedDemo, demoPassword: flags.demoPassword, loadOrganizations: flags.seedOrganizations },
      settings: {
        accessTokenTtlSeconds: flags.accessTokenTtlSeconds,
        refreshTokenTtlSeconds: flags.refreshTokenTtlSeconds,
        oneTimeCodeFixed: flags.otpFixed,
        webDist: flags.webDist,
        updatesDir: flags.updatesDir,
      },
    });
  } catch (error) {
    removeTemporary();
    throw error;
  }

  // Handlers go in before the banner: a script may signal as soon as it reads the ready line.
  let stopping = false;
  const stop = async (signal: NodeJS.Signals) => {
    if (stopping) {
      console.error(`devserver: second ${signal}, exiting at once`);
      process.exit(1);
    }
    stopping = true;
    try {
      await devserver.close();
      removeTemporary();
      console.log("devserver stopped; database closed");
      process.exit(0);
    } catch (error) {
      console.error("devserver: shutdown failed:", error);
      process.exit(1);
    }
  };
  process.on("SIGINT", stop);
  process.on("SIGTERM", stop);

  const ctx = devserver.app.devserver;
  for (const line of bannerLines({
    httpUrl: devserver.httpUrl,
    tlsUrl: devserver.tlsUrl,
    caCertPath: devserver.tls.caCertPath,
    spkiSha256: devserver.tls.spkiSha256,
    databaseLabel: flags.dataDir ? databasePath : "in memory",
    organizations: ctx.organizations.list().map((organization) => ({ organization, origin: ctx.publicOrigin(organization.id) })),
    accounts: devserver.app.seededAccounts.filter((account) => DEMO_IDS.has(account.organizationId)),
    demoPassword: flags.demoPassword,
    showAccounts: flags.seedDemo,
  })) {
    console.log(line);
  }
}

function main(): void {
  let flags: Flags;
  try {
    flags = parseFlags(process.argv.slice(2), join(DEVSERVER_ROOT, "..", "web", "dist"));
  } catch (error) {
    if (!(error instanceof FlagError)) throw error;
    console.error(`devserver: ${error.message}\nRun with --help for the list of flags.`);
    process.exit(2);
  }
  if (flags.help) {
    process.stdout.write(HELP_TEXT);
    return;
  }
  if (flags.printCertPath) {
    console.log(join(flags.tlsDir as string, TLS_FILES.caCert));
    return;
  }
  run(flags).catch((error: unknown) => {
    console.error("devserver: failed to start:", error instanceof Error ? error.message : error);
    process.exit(1);
  });
}

main();
