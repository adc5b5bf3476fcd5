import { chromium, type Browser } from '@playwright/test';
import { chromiumPath } from './paths';

/**
 * Debian's Chromium, headless, quiet, trusting the devserver's own certificate by its key; with
 * `fakeMedia`, a fake camera and microphone that need no prompt, and sound that plays unasked.
 */
export function launchChromium(spki: string, { fakeMedia = false }: { fakeMedia?: boolean } = {}): Promise<Browser> {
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
      ...(fakeMedia ? ['--use-fake-ui-for-media-stream', '--use-fake-device-for-media-stream', '--autoplay-policy=no-user-gesture-required'] : []),
      `--ignore-certificate-errors-spki-list=${spki}`,
    ],
  });
}
