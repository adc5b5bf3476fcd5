import { chromium, type Browser } from '@playwright/test';
import { chromiumPath } from './paths';

/** Debian's Chromium, headless, quiet, trusting the devserver's own certificate by its key. */
export function launchChromium(spki: string): Promise<Browser> {
  return chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
      `--ignore-certificate-errors-spki-list=${spki}`,
    ],
  });
}
