// The program as the Debian package installs it (BRAXO_DESK_BINARY, set by scripts/check-package):
// a release build that starts under Xvfb, paints its main page, keeps development settings out
// and writes its start-at-login entry for the installed program.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { appBinary, startWithPages, waitFor } from '../desktop/desktop-app.mjs';

const skip = process.env.BRAXO_DESK_BINARY ? false : 'BRAXO_DESK_BINARY names no installed program (scripts/check-package sets it)';

describe('the installed package', { skip }, () => {
  let running;
  let main;

  before(async () => {
    running = await startWithPages(['index.html']);
    [main] = running.sessions;
  });

  after(() => running?.stop());

  it('paints the main page, right to left', async () => {
    const painted = await main.evaluate(`new Promise((resolve) => {
      const found = () => performance.getEntriesByType('paint').some((entry) => entry.name === 'first-contentful-paint');
      if (found()) resolve(true);
      else new PerformanceObserver(() => found() && resolve(true)).observe({ type: 'paint', buffered: true });
    })`);
    assert.equal(painted, true);
    assert.equal(await main.evaluate('document.documentElement.dir'), 'rtl');
    await waitFor(async () => (await main.evaluate('document.body.innerText.trim().length')) > 0, { what: 'text on the main page' });
  });

  it('is a release build: the development directory address is not read', async () => {
    // DesktopApp.start names one (BRAXO_DEV_DIRECTORY_URL), as for a development build.
    assert.equal(await main.evaluate('"braxoDevelopmentDirectoryUrl" in window'), false);
  });

  it('starts the installed program at login', async () => {
    assert.deepEqual(await main.invoke('shell:autostart.enable'), { ok: null });
    const entry = readFileSync(join(running.app.dataDir, 'config/autostart/braxo-desk.desktop'), 'utf8');
    assert.match(entry, new RegExp(`^Exec="${appBinary.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}"$`, 'm'));
    const validated = spawnSync('desktop-file-validate', [join(running.app.dataDir, 'config/autostart/braxo-desk.desktop')], { encoding: 'utf8' });
    assert.equal(validated.status, 0, validated.stdout + validated.stderr);
    assert.deepEqual(await main.invoke('shell:autostart.disable'), { ok: null });
  });
});
