// The window shell's built-in commands as the real app answers them from the main window: the
// ones with a meaning on Linux answer, the rest are refused with one text.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startWithPages } from './desktop-app.mjs';

const MENU = ['new', 'append', 'prepend', 'insert', 'remove', 'remove_at', 'items', 'get', 'popup', 'create_default',
  'set_as_app_menu', 'set_as_window_menu', 'text', 'set_text', 'is_enabled', 'set_enabled', 'set_accelerator',
  'is_checked', 'set_checked', 'set_icon'].map((operation) => `menu.${operation}`);

// Refused on this desktop: page-made images, menus and trays (the host owns its tray and menus),
// the shell's own updater (the host's update commands install updates), mobile-only window
// names and Android notification channels.
const NOT_SUPPORTED = [
  'image.new', 'image.from_bytes', 'image.from_path', 'image.rgba', 'image.size',
  ...MENU,
  'tray.new', 'tray.remove_by_id', 'tray.set_icon', 'tray.set_menu', 'tray.set_tooltip', 'tray.set_title',
  'tray.set_visible', 'tray.set_icon_as_template', 'tray.set_show_menu_on_left_click',
  'updater.check', 'updater.download', 'updater.install', 'updater.download_and_install',
  'resources.close',
  'notification.create_channel', 'notification.delete_channel', 'notification.list_channels',
  'notification.register_action_types',
  'window.activity_name', 'window.scene_identifier',
];

const isPoint = (v) => typeof v?.x === 'number' && typeof v?.y === 'number';
const isSize = (v) => v?.width > 0 && v?.height > 0;
const isMonitor = (v) => typeof v?.name === 'string' && v.scaleFactor > 0 && isSize(v.size);

// [command, args, check of the answer]: `{ ok }` compared exactly, a function for the value, or an error text.
const ANSWERED = [
  ['app.name', {}, { ok: 'BraxoDesk' }],
  ['app.version', {}, { ok: '0.2.42' }],
  ['app.identifier', {}, { ok: 'com.braxo.desk' }],
  ['app.bundle_type', {}, { ok: 'deb' }],
  ['app.supports_multiple_windows', {}, { ok: true }],
  ['app.shell_version', {}, (v) => /^6\.\d+/.test(v)],
  ['app.register_listener', {}, { ok: null }],
  ['event.listen', {}, { ok: null }],
  ['event.unlisten', {}, { ok: null }],
  ['path.basename', { path: '/home/user/Downloads/report.pdf' }, { ok: 'report.pdf' }],
  ['path.basename', { path: '/home/user/Downloads/report.pdf', ext: '.pdf' }, { ok: 'report' }],
  ['path.dirname', { path: '/home/user/Downloads/report.pdf' }, { ok: '/home/user/Downloads' }],
  ['path.dirname', { path: 'report.pdf' }, { error: 'path.dirname: report.pdf has no parent' }],
  ['path.extname', { path: 'archive.tar.gz' }, { ok: 'gz' }],
  ['path.extname', { path: 'README' }, { error: 'path.extname: README has no extension' }],
  ['path.join', { paths: ['a', 'b', '../c', ''] }, { ok: 'a/c' }],
  ['path.join', { paths: ['a', '/etc', 'x'] }, { ok: '/etc/x' }],
  ['path.join', { paths: 'a' }, { error: 'path.join needs paths, an array of strings' }],
  ['path.normalize', { path: '/a/./b/../c//d' }, { ok: '/a/c/d' }],
  ['path.resolve', { paths: ['/x', 'y', '../z'] }, { ok: '/x/z' }],
  ['path.is_absolute', { path: '/x' }, { ok: true }],
  ['path.is_absolute', { path: 'x' }, { ok: false }],
  ['path.resolve_directory', { directory: 'download' }, (v) => v.startsWith('/')],
  ['path.resolve_directory', { directory: 'appData', path: 'logs' }, (v) => v.endsWith('/com.braxo.desk/logs')],
  ['path.resolve_directory', { directory: 'appData', path: '../..' }, { error: 'path.resolve_directory: path must stay inside the directory' }],
  ['path.resolve_directory', { directory: 'nowhere' }, { error: 'path.resolve_directory: unknown directory nowhere' }],
  ['opener.open_url', { url: 'file:///etc/passwd' }, { error: 'opener.open_url only opens http, https, mailto and tel links' }],
  ['opener.reveal_item_in_dir', { path: '/no/such/file' }, { error: 'opener.reveal_item_in_dir: no file at /no/such/file' }],
  ['notification.is_permission_granted', {}, { ok: true }],
  ['notification.permission_state', {}, { ok: 'granted' }],
  ['notification.request_permission', {}, { ok: 'granted' }],
  ['notification.register_listener', {}, { ok: null }],
  ['notification.get_pending', {}, { ok: [] }],
  ['notification.get_active', {}, (v) => Array.isArray(v)],
  ['notification.cancel', { notifications: ['x'] }, { error: 'notification.cancel needs notifications, an array of ids' }],
  ['notification.cancel_all', {}, { ok: null }],
  ['tray.get_by_id', { id: 'another' }, { ok: null }],
  ['webview.get_all_webviews', {}, (v) => v.some((view) => view.label === 'main' && view.windowLabel === 'main')],
  ['webview.size', {}, isSize],
  ['webview.position', {}, isPoint],
  ['window.cursor_position', {}, isPoint],
  ['window.primary_monitor', {}, isMonitor],
  ['window.available_monitors', {}, (v) => v.length >= 1 && v.every(isMonitor)],
  ['window.monitor_from_point', { x: 10, y: 10 }, isMonitor],
  ['window.monitor_from_point', { x: -99999, y: -99999 }, { ok: null }],
  ['window.theme', {}, (v) => v === 'light' || v === 'dark'],
  ['window.is_fullscreen', {}, { ok: false }],
  ['window.is_decorated', {}, { ok: true }],
  ['window.is_resizable', {}, { ok: true }],
  ['window.is_maximizable', {}, { ok: true }],
  ['window.is_minimizable', {}, { ok: true }],
  ['window.is_closable', {}, { ok: true }],
  ['window.is_enabled', {}, { ok: true }],
  ['window.is_decorated', { label: 'notification-service' }, { ok: false }],
  ['window.set_size', { width: 1e300, height: 700 }, { error: 'window.set_size needs width and height from 1 to 100000' }],
  ['window.set_position', { x: 0, y: -1e12 }, { error: 'window.set_position needs x and y from -100000 to 100000' }],
  ['window.set_badge_count', { count: 1e19 }, { error: 'window.set_badge_count needs a whole count of zero or more, or null' }],
];

describe('window shell built-ins in the real app', () => {
  let running;
  let main;

  before(async () => {
    running = await startWithPages(['index.html']);
    [main] = running.sessions;
  });

  after(() => running?.stop());

  it('answers each built-in with a meaning on this desktop', async () => {
    for (const [command, args, expected] of ANSWERED) {
      const answer = await main.invoke(`shell:${command}`, args);
      const what = `${command} ${JSON.stringify(args)} → ${JSON.stringify(answer)}`;
      if (typeof expected === 'function') assert.ok('ok' in answer && expected(answer.ok), what);
      else assert.deepEqual(answer, expected, what);
    }
  });

  it('starts at login once enabled, and no longer once disabled', async () => {
    assert.deepEqual(await main.invoke('shell:autostart.enable'), { ok: null });
    assert.deepEqual(await main.invoke('shell:autostart.is_enabled'), { ok: true });
    assert.deepEqual(await main.invoke('shell:autostart.disable'), { ok: null });
    assert.deepEqual(await main.invoke('shell:autostart.is_enabled'), { ok: false });
  });

  it('opens and closes the developer tools of the calling page', async () => {
    assert.deepEqual(await main.invoke('shell:webview.toggle_devtools'), { ok: null });
    assert.deepEqual(await main.invoke('shell:webview.toggle_devtools'), { ok: null });
  });

  it('refuses the rest with one text', async () => {
    for (const command of NOT_SUPPORTED) {
      assert.deepEqual(await main.invoke(`shell:${command}`, {}), { error: `${command} is not supported by this desktop build` }, command);
    }
  });
});
