// What a desktop test of background notifications stands on: a devserver, a screen lock the
// test sets, a display and the real app trusting the devserver; `stop` ends them in order.
import { DesktopApp, ensureDisplay } from './desktop-app.mjs';
import { startDevserver } from './devserver-process.mjs';
import { startScreenLock } from './screen-lock.mjs';

export async function startNotificationRig({ devserverOptions = {}, lockState = 'unlocked', dataDir, env = {} } = {}) {
  const parts = {};
  const stop = async () => {
    parts.main?.close();
    await parts.app?.stop();
    parts.display?.stop();
    parts.screenLock?.stop();
    await parts.devserver?.stop();
  };
  try {
    parts.devserver = await startDevserver(devserverOptions);
    parts.screenLock = await startScreenLock(lockState);
    parts.display = await ensureDisplay();
    parts.app = await DesktopApp.start({
      display: parts.display.display,
      ...(dataDir ? { dataDir } : {}),
      env: { BRAXO_DEV_TRUSTED_CERT: parts.devserver.trustedCertificate, ...parts.screenLock.env, ...env },
    });
    parts.main = await parts.app.page('index.html');
  } catch (error) {
    await stop();
    throw error;
  }
  return { ...parts, stop };
}
