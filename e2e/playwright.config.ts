import { defineConfig } from '@playwright/test';

// One worker: the machine is small, and each test file starts its own devserver and host.
export default defineConfig({
  testDir: './tests',
  workers: 1,
  fullyParallel: false,
  // One retry on CI absorbs a toast that came and went before the check on a busy machine; a real fault fails twice.
  retries: process.env.CI ? 1 : 0,
  timeout: 90_000,
  expect: { timeout: 15_000 },
  reporter: [['list']],
  use: { locale: 'fa-IR', trace: 'off' },
});
