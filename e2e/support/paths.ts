import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const webDist = process.env.BRAXO_WEB_DIST ?? resolve(repoRoot, 'web/dist');
export const devserverMain = resolve(repoRoot, 'devserver/dist/main.js');
export const hostCli = process.env.BRAXO_HOST_CLI ?? resolve(repoRoot, 'build/host/harness/braxo-host-cli');
export const chromiumPath = process.env.BRAXO_CHROMIUM ?? '/usr/bin/chromium';
