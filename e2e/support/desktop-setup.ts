import type { Browser, BrowserContext, Page } from '@playwright/test';
import { launchChromium } from './browser';
import { bindDesktopHost, routeDirectory } from './desktop-window';
import { startDevserver, type Devserver } from './devserver';
import { HostHarness } from './host-harness';
import { startStaticApp } from './static-app';

/** A devserver, the real host harness, the desktop page server and Chromium, for one test file. */
export interface DesktopRig {
  devserver: Devserver;
  host: HostHarness;
  app: { origin: string; stop(): Promise<void> };
  browser: Browser;
  /** A browser context whose pages are windows labelled "main" of the one desktop host. */
  newDesktop(): Promise<BrowserContext>;
  openWindow(context: BrowserContext): Promise<Page>;
  stop(): Promise<void>;
}

export async function startDesktopRig(options: { accessTokenTtl?: number } = {}): Promise<DesktopRig> {
  const devserver = await startDevserver(options);
  const host = HostHarness.start();
  await host.invoke('main', 'list_notification_profiles').catch(async (error: unknown) => {
    await host.stop();
    await devserver.stop();
    throw new Error(`braxo-host-cli answered "${String(error)}": rebuild it with scripts/build-host`);
  });
  const app = await startStaticApp();
  const browser = await launchChromium(devserver.spki);
  const unbind: (() => void)[] = [];
  return {
    devserver,
    host,
    app,
    browser,
    async newDesktop() {
      // The directory rerouting fetches from Node, which does not know the devserver's certificate.
      const context = await browser.newContext({ locale: 'fa-IR', ignoreHTTPSErrors: true });
      unbind.push(await bindDesktopHost(context, host));
      await routeDirectory(context, devserver.directoryOrigin);
      return context;
    },
    async openWindow(context) {
      const page = await context.newPage();
      await page.goto(`${app.origin}/index.html`);
      return page;
    },
    async stop() {
      unbind.forEach((stop) => stop());
      await browser.close();
      await app.stop();
      await host.stop();
      await devserver.stop();
    },
  };
}
