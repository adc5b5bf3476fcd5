// A private session bus with a screen saver whose lock state the test sets, so the app's lock
// detector sees "unlocked" or "locked" instead of "unknown" on a headless machine.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const screenSaverScript = fileURLToPath(new URL('./fake-screensaver.py', import.meta.url));

function firstLine(child, what) {
  return new Promise((resolveLine, reject) => {
    let output = '';
    const timer = setTimeout(() => reject(new Error(`${what} did not start:\n${output}`)), 10000);
    const onData = (chunk) => {
      output += chunk;
      const newline = output.indexOf('\n');
      if (newline >= 0) {
        clearTimeout(timer);
        resolveLine(output.slice(0, newline).trim());
      }
    };
    child.stdout.on('data', onData);
    child.stderr.on('data', (chunk) => (output += chunk));
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`${what} exited with ${code}:\n${output}`));
    });
  });
}

/** Starts the bus and the screen saver in `initial` state; `env` is what the app needs to see them. */
export async function startScreenLock(initial = 'unlocked') {
  const dir = mkdtempSync(join(tmpdir(), 'braxo-e2e-bus-'));
  const stateFile = join(dir, 'lock-state');
  writeFileSync(stateFile, initial);
  const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1', `--address=unix:path=${join(dir, 'bus')}`], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const children = [bus];
  const stop = () => {
    children.forEach((child) => child.exitCode === null && child.kill('SIGTERM'));
    rmSync(dir, { recursive: true, force: true });
  };
  try {
    const address = await firstLine(bus, 'dbus-daemon');
    const env = { DBUS_SESSION_BUS_ADDRESS: address, DBUS_SYSTEM_BUS_ADDRESS: address };
    const saver = spawn('/usr/bin/python3', [screenSaverScript, stateFile], {
      env: { ...process.env, ...env },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    children.push(saver);
    await firstLine(saver, 'the screen saver');
    return {
      env,
      set: (state) => writeFileSync(stateFile, state),
      stop,
    };
  } catch (error) {
    stop();
    throw error;
  }
}
