// The tray icon of the real app follows the tray state the service window sends.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startWithPages, waitFor } from './desktop-app.mjs';

const organization = (id, name, unreadCount) => ({
  organizationId: id,
  organizationName: name,
  logoUrl: null,
  unreadCount,
  connectionState: 'connected',
  action: { type: 'switch-organization', organizationId: id },
});

describe('tray', () => {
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

  const trayIcon = async () => (await main.invoke('shell:tray.get_by_id', { id: 'main-tray' })).ok;

  it('shows the show and quit items even without a tray host', async () => {
    const icon = await trayIcon();
    assert.match(icon.tooltip, /^BraxoDesk/);
    const items = icon.menu.filter((entry) => !entry.separator);
    assert.deepEqual(items[0], { id: 'show', label: 'نمایش برنامه' });
    assert.deepEqual(items.at(-1), { id: 'quit', label: 'خروج از برنامه' });
  });

  it('rebuilds the menu from the service window’s tray state', async () => {
    const state = {
      version: 1,
      totalUnread: 5,
      activeOrganizationId: 'zagros.localhost',
      organizations: [organization('alborz.localhost', 'آلبرز', 2), organization('zagros.localhost', 'زاگرس', 3)],
    };
    // The service page sends its own tray state once it has started; send ours until it is the one shown.
    const icon = await waitFor(async () => {
      assert.deepEqual(await service.invoke('set_notification_tray_state', { trayState: state }), { ok: null });
      const shown = await trayIcon();
      return shown.tooltip === 'BraxoDesk · 5 unread' ? shown : null;
    }, { what: 'the tray state shown' });
    assert.deepEqual(
      icon.menu.filter((entry) => !entry.separator).map((entry) => entry.label),
      ['نمایش برنامه', 'آلبرز', '✓ زاگرس', 'خروج از همه حساب‌ها', 'خروج از برنامه'],
    );
    assert.deepEqual(
      icon.menu.filter((entry) => !entry.separator).map((entry) => entry.id),
      ['show', 'organization:alborz.localhost', 'organization:zagros.localhost', 'logout-all', 'quit'],
    );
  });

  it('refuses a tray state from the main window, which never shows', async () => {
    // The service window may publish its own state at any moment, so the check is that the
    // main window's state never shows, not that the menu stays byte for byte the same.
    const answer = await main.invoke('set_notification_tray_state', {
      trayState: {
        version: 1,
        totalUnread: 42,
        activeOrganizationId: 'intruder.localhost',
        organizations: [organization('intruder.localhost', 'نفوذی', 42)],
      },
    });
    assert.deepEqual(answer, { error: 'notification tray access denied for this window' });
    const icon = await trayIcon();
    assert.notEqual(icon.tooltip, 'BraxoDesk · 42 unread');
    assert.ok(!icon.menu.some((entry) => entry.id === 'organization:intruder.localhost'));
  });
});
