import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vitest/config';

// The oldest engines we ship: Qt WebEngine 6.4 (Chromium 102) on Linux, WebKit on macOS.
const oldestEngines = ['chrome102', 'safari15'];

const __dirname = dirname(fileURLToPath(import.meta.url));

const pages = ['index', 'notification-service', 'call-mini', 'notification'];

export default defineConfig({
  root: resolve(__dirname, 'assets'),
  base: './',
  publicDir: false,
  plugins: [react()],
  build: {
    outDir: resolve(__dirname, 'dist'),
    emptyOutDir: true,
    target: oldestEngines,
    cssTarget: oldestEngines,
    assetsInlineLimit: 0,
    rollupOptions: {
      input: Object.fromEntries(pages.map((page) => [page, resolve(__dirname, 'assets', `${page}.html`)])),
    },
  },
  server: { fs: { allow: [__dirname] } },
  test: {
    root: __dirname,
    environment: 'jsdom',
    include: ['**/*.test.{ts,tsx}'],
    exclude: ['node_modules/**', 'dist/**'],
    setupFiles: [resolve(__dirname, 'test/setup.ts')],
  },
});
