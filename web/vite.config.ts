import { readdirSync, readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import react from '@vitejs/plugin-react';
import type { Plugin } from 'vite';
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

/**
 * The emoji images (Twemoji, CC-BY 4.0) go into the build under emoji/, one file per emoji, so
 * the window needs no network for them and asks only for those on screen (web/core/emoji).
 */
function emojiImages(): Plugin {
  const directory = resolve(__dirname, 'node_modules/@twemoji/svg');
  const files = () => readdirSync(directory).filter((name) => /^[0-9a-f-]+\.svg$/.test(name));
  return {
    name: 'braxo-emoji-images',
    generateBundle() {
      for (const name of files()) {
        this.emitFile({ type: 'asset', fileName: `emoji/${name}`, source: readFileSync(resolve(directory, name)) });
      }
    },
    configureServer(server) {
      server.middlewares.use('/emoji/', (request, response, next) => {
        const name = (request.url ?? '').replace(/^\//, '').split('?')[0]!;
        if (!/^[0-9a-f-]+\.svg$/.test(name)) return next();
        try {
          response.setHeader('Content-Type', 'image/svg+xml');
          response.end(readFileSync(resolve(directory, name)));
        } catch {
          response.statusCode = 404;
          response.end();
        }
      });
    },
  };
}

/**
 * The whiteboard editor's fonts go into the build under excalidraw-assets/ (the folder the
 * editor is told in `window.EXCALIDRAW_ASSET_PATH`), so they load from the app itself under its
 * content security policy and never from a CDN. The Chinese handwriting font (Xiaolai, 13 MB in
 * 209 pieces) is left out: the build is compiled into the desktop program.
 */
function excalidrawAssets(): Plugin {
  const directory = resolve(__dirname, 'node_modules/@excalidraw/excalidraw/dist/prod/fonts');
  const fonts = () =>
    readdirSync(directory, { recursive: true, encoding: 'utf8' }).filter(
      (name) => name.endsWith('.woff2') && !name.startsWith('Xiaolai'),
    );
  return {
    name: 'braxo-excalidraw-assets',
    // The editor lists a CDN after the asset folder in every font's sources, and the engine
    // checks each source against the page's policy when the font is made (230 violations on
    // opening a board). Its fallback is pointed at the app's own folder as well.
    transform(code, id) {
      if (!id.includes('@excalidraw/excalidraw/dist/') || !code.includes('"ASSETS_FALLBACK_URL"')) return null;
      const cdn = /`https:\/\/esm\.sh\/\$\{.*?\}\/dist\/(prod|dev)\/`/;
      if (!cdn.test(code)) this.error(`${id}: the editor's font fallback address has changed; check how its fonts are found`);
      return { code: code.replace(cdn, "new URL('/excalidraw-assets/', window.location.href).href"), map: null };
    },
    generateBundle() {
      for (const name of fonts()) {
        this.emitFile({ type: 'asset', fileName: `excalidraw-assets/fonts/${name}`, source: readFileSync(resolve(directory, name)) });
      }
    },
    configureServer(server) {
      server.middlewares.use('/excalidraw-assets/fonts/', (request, response, next) => {
        const name = decodeURIComponent((request.url ?? '').replace(/^\//, '').split('?')[0]!);
        if (!fonts().includes(name)) return next();
        response.setHeader('Content-Type', 'font/woff2');
        response.end(readFileSync(resolve(directory, name)));
      });
    },
  };
}

/**
 * The whiteboard editor in Persian. The editor leaves out of its language list the translations it
 * counts as unfinished (Persian is 84 % done; the page adds it back, `editor-language.ts`), and
 * shows a missing text in English. Its Persian module is wrapped here by one that fills the gaps
 * from `workspace/whiteboards/editor-fa-IR.json` (`completeTexts`); the module stays a chunk of
 * the app's own, fetched when a board opens.
 */
function excalidrawPersian(): Plugin {
  const wrapper = '\0braxo-excalidraw-fa-IR?';
  const own = /\/locales\/fa-IR-\w+\.js$/;
  const whiteboards = resolve(__dirname, 'workspace/whiteboards');
  return {
    name: 'braxo-excalidraw-persian',
    // Before Vite's own resolver, which would settle the editor's import first.
    enforce: 'pre',
    async resolveId(source, importer) {
      if (!importer?.includes('/@excalidraw/excalidraw/dist/') || importer.startsWith(wrapper) || !own.test(source)) return null;
      const resolved = await this.resolve(source, importer, { skipSelf: true });
      return resolved ? wrapper + resolved.id : null;
    },
    async load(id) {
      if (!id.startsWith(wrapper)) return null;
      const file = id.slice(wrapper.length);
      const directory = dirname(file);
      const englishFile = readdirSync(directory).find((name) => /^en-\w+\.js$/.test(name));
      if (!englishFile) this.error(`${directory}: the editor's English texts are not where they were; check how its languages load`);
      const english = (await import(pathToFileURL(resolve(directory, englishFile)).href)) as { default: Record<string, unknown> };
      const extra = JSON.parse(readFileSync(resolve(whiteboards, 'editor-fa-IR.json'), 'utf8')) as Record<string, unknown>;
      const sections = [...new Set([...Object.keys(english.default), ...Object.keys(extra)])];
      const unnamed = sections.find((section) => !/^[A-Za-z_$][\w$]*$/.test(section) || section === 'default');
      if (unnamed !== undefined) this.error(`the editor's text section "${unnamed}" cannot be exported by name`);
      return [
        `import own from ${JSON.stringify(file)};`,
        `import extra from ${JSON.stringify(resolve(whiteboards, 'editor-fa-IR.json'))};`,
        `import { completeTexts } from ${JSON.stringify(resolve(whiteboards, 'editor-texts.ts'))};`,
        'const texts = completeTexts(own, extra);',
        'export default texts;',
        ...sections.map((section) => `export const ${section} = texts.${section};`),
      ].join('\n');
    },
  };
}

export default defineConfig({
  root: resolve(__dirname, 'assets'),
  // Pages live at the root of their origin (braxo://app/ in the desktop, the tenant origin in the
  // browser), so assets are addressed from the root and deep client routes still find them.
  base: '/',
  publicDir: false,
  plugins: [react(), emojiImages(), excalidrawAssets(), excalidrawPersian()],
  resolve: {
    // The whiteboard editor's Mermaid converter is left out of the build (see the module's note).
    alias: { '@excalidraw/mermaid-to-excalidraw': resolve(__dirname, 'workspace/whiteboards/mermaid-unavailable.ts') },
  },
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
