import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vitest/config';
import packageJson from './package.json' with { type: 'json' };

// vitest's reporter calls Map.groupBy, which Node 20 lacks.
if (!('groupBy' in Map)) {
  Object.defineProperty(Map, 'groupBy', {
    value: <T, K>(items: Iterable<T>, key: (item: T, index: number) => K) => {
      const groups = new Map<K, T[]>();
      let index = 0;
      for (const item of items) {
        const k = key(item, index++);
        groups.set(k, [...(groups.get(k) ?? []), item]);
      }
      return groups;
    },
  });
}

// The oldest engines we ship: Qt WebEngine 6.4 (Chromium 102) on Linux, WebKit on macOS.
const oldestEngines = ['chrome102', 'safari15'];

const __dirname = dirname(fileURLToPath(import.meta.url));

const pages = ['index', 'notification-service', 'call-mini', 'notification'];

export default defineConfig({
  root: resolve(__dirname, 'assets'),
  // Pages live at the root of their origin (braxo://app/ in the desktop, the tenant origin in the
  // browser), so assets are addressed from the root and deep client routes still find them.
  base: '/',
  publicDir: false,
  plugins: [react()],
  define: {
    'import.meta.env.VITE_BRAXO_VERSION': JSON.stringify(process.env.VITE_BRAXO_VERSION ?? packageJson.version),
  },
  build: {
    outDir: resolve(__dirname, 'dist'),
    emptyOutDir: true,
    target: oldestEngines,
    cssTarget: oldestEngines,
    assetsInlineLimit: 0,
    // bench/web reads it to tell what the first screen loads.
    manifest: true,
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
