// Bundles one TypeScript entry of a Chromium benchmark with the web client's Vite (imports of the
// web client resolve as in the app) and serves it on a loopback origin as `/<name>.js`, with an
// empty page at `/`.
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

export async function servePageBundle(entry, name) {
  const { build } = await import(createRequire(join(root, 'web/package.json')).resolve('vite'));
  const outDir = mkdtempSync(join(tmpdir(), `braxo-${name}-bench-`));
  try {
    await build({
      configFile: false,
      root: join(root, 'web'),
      logLevel: 'warn',
      build: {
        outDir,
        emptyOutDir: true,
        target: 'chrome102',
        lib: { entry: join(root, entry), formats: ['es'], fileName: () => `${name}.js` },
      },
    });
    const files = {
      '/': ['text/html', `<!doctype html><meta charset="utf-8"><title>${name}</title><body></body>`],
      [`/${name}.js`]: ['text/javascript', readFileSync(join(outDir, `${name}.js`))],
    };
    const server = createServer((request, response) => {
      const file = files[request.url];
      if (!file) return response.writeHead(404).end();
      response.writeHead(200, { 'content-type': file[0] }).end(file[1]);
    });
    await new Promise((r) => server.listen(0, '127.0.0.1', r));
    return { origin: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
  } finally {
    rmSync(outDir, { recursive: true, force: true });
  }
}
