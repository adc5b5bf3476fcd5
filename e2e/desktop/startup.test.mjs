// The real desktop app, started headless: its windows, the host bridge, the page security
// policy, shared storage and the single-instance hand-over.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { DesktopApp, ensureDisplay, launchAgain, startWithPages, waitFor } from './desktop-app.mjs';

describe('desktop app start-up', () => {
  let running;
  let app;
  let main;
  let service;

  before(async () => {
    running = await startWithPages();
    ({ app } = running);
    [main, service] = running.sessions;
  });

  after(() => running?.stop());

  it('opens the visible main window and the hidden service window', async () => {
    assert.deepEqual((await main.invoke('shell:window.list_windows')).ok, ['main', 'notification-service']);
    assert.deepEqual(await main.invoke('shell:window.is_visible', { label: 'main' }), { ok: true });
    assert.deepEqual(await main.invoke('shell:window.is_visible', { label: 'notification-service' }), { ok: false });
    assert.deepEqual(await main.invoke('shell:window.title', { label: 'main' }), { ok: 'BraxoDesk' });
    assert.equal(await main.evaluate('document.documentElement.dir'), 'rtl');
  });

  it('answers each page as its own window label', async () => {
    assert.deepEqual(await main.invoke('read_desktop_state'), { error: 'desktop state access denied for this window' });
    const profile = {
      organizationId: 'alborz.localhost',
      title: 'آلبرز',
      apiOrigin: 'https://alborz.localhost',
      chatApiOrigin: 'https://alborz.localhost',
      notificationSocketOrigin: 'wss://alborz.localhost',
      logoUrl: null,
      backgroundEnabled: true,
      connectionLabel: 'alborz.localhost',
    };
    assert.deepEqual(await service.invoke('upsert_notification_profile', { profile }), {
      error: 'notification profile mutation denied for this window',
    });
    assert.deepEqual(await service.invoke('shell:window.set_size', { width: 10, height: 10 }), {
      error: 'shell:window.set_size not allowed for window notification-service',
    });
  });

  it('takes the unread count for the dock badge and the overlay icon, and refuses malformed ones', async () => {
    // A 1 × 1 red PNG.
    const png = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==';
    const cases = [
      ['shell:window.set_badge_count', { count: 150 }, { ok: null }],
      ['shell:window.set_badge_count', { count: null }, { ok: null }],
      ['shell:window.set_badge_count', { count: -1 }, { error: 'window.set_badge_count needs a whole count of zero or more, or null' }],
      ['shell:window.set_overlay_icon', { icon: { png } }, { ok: null }],
      ['shell:window.set_overlay_icon', { icon: null }, { ok: null }],
      ['shell:window.set_overlay_icon', { icon: { png: 'bm90IGFuIGltYWdl' } }, { error: 'window.set_overlay_icon needs icon.png, an image in Base64, or a null icon' }],
    ];
    for (const [command, args, answer] of cases) assert.deepEqual(await main.invoke(command, args), answer, `${command} ${JSON.stringify(args)}`);
    // The hidden service window has no icon to show it on.
    assert.match((await service.invoke('shell:window.set_badge_count', { count: 1 })).error, /not allowed/);
  });

  it('runs every page under the content security policy', async () => {
    const policy = await main.evaluate(
      'document.querySelector("meta[http-equiv=Content-Security-Policy]")?.getAttribute("content")',
    );
    assert.match(policy, /^default-src 'self'; script-src 'self';/);
    const inlineScriptRan = await main.evaluate(`new Promise((resolve) => {
      document.addEventListener('securitypolicyviolation', (e) => resolve('blocked: ' + e.violatedDirective), { once: true });
      const script = document.createElement('script');
      script.textContent = 'window.__inlineScriptRan = true';
      document.head.appendChild(script);
      setTimeout(() => resolve(window.__inlineScriptRan ? 'ran' : 'silent'), 500);
    })`);
    assert.match(inlineScriptRan, /^blocked: script-src/);
  });

  it('shares local storage between windows of the one origin', async () => {
    await main.evaluate('localStorage.setItem("braxo-desk:e2e-shared", "از پنجره اصلی")');
    assert.equal(
      await waitFor(() => service.evaluate('localStorage.getItem("braxo-desk:e2e-shared")'), { what: 'shared value' }),
      'از پنجره اصلی',
    );
  });

  it('hands a second launch over to the running instance, which shows its hidden main window', async () => {
    assert.deepEqual(await main.invoke('shell:window.hide'), { ok: null });
    assert.deepEqual(await main.invoke('shell:window.is_visible'), { ok: false });

    const second = await launchAgain(app, running.display.display);
    assert.equal(second.code, 0);

    await waitFor(async () => (await main.invoke('shell:window.is_visible')).ok === true, { what: 'main window shown' });
    assert.equal(app.child.exitCode, null, 'the first instance keeps running');
  });
});

describe('desktop app restart', () => {
  it('keeps local storage and IndexedDB across a restart', async () => {
    const display = await ensureDisplay();
    const first = await DesktopApp.start({ display: display.display });
    const dataDir = first.dataDir;
    try {
      const page = await first.page('index.html');
      await page.evaluate(`(async () => {
        localStorage.setItem('braxo-desk:e2e-restart', 'بماند');
        await new Promise((resolve, reject) => {
          const open = indexedDB.open('braxo-e2e', 1);
          open.onupgradeneeded = () => open.result.createObjectStore('kept');
          open.onsuccess = () => {
            const tx = open.result.transaction('kept', 'readwrite');
            tx.objectStore('kept').put('محفوظ', 'k');
            tx.oncomplete = () => { open.result.close(); resolve(); };
            tx.onerror = () => reject(tx.error);
          };
          open.onerror = () => reject(open.error);
        });
      })()`);
      page.close();
      first.ownsDataDir = false;
      await first.stop();

      const second = await DesktopApp.start({ display: display.display, dataDir });
      try {
        const again = await second.page('index.html');
        assert.equal(await again.evaluate('localStorage.getItem("braxo-desk:e2e-restart")'), 'بماند');
        const stored = await again.evaluate(`new Promise((resolve) => {
          const open = indexedDB.open('braxo-e2e', 1);
          open.onsuccess = () => {
            const get = open.result.transaction('kept').objectStore('kept').get('k');
            get.onsuccess = () => resolve(get.result);
          };
        })`);
        assert.equal(stored, 'محفوظ');
        again.close();
      } finally {
        second.ownsDataDir = true;
        await second.stop();
      }
    } finally {
      display.stop();
    }
  });
});
