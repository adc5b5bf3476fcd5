// Fails when the web client's imports break its layers (see layers.mjs). Runs in `npm run lint`.
// dependency-cruiser resolves every import, dynamic and type-only ones included, as TypeScript does.
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { cruise } from 'dependency-cruiser';
import { layerViolations } from './layers.mjs';

const web = resolve(dirname(fileURLToPath(import.meta.url)), '..');
process.chdir(web);

const result = await cruise(
  ['app', 'core', 'chat', 'calls', 'mail', 'workspace', 'account', 'notifications'],
  { baseDir: web, tsPreCompilationDeps: true, doNotFollow: { path: 'node_modules' }, exclude: { path: '(^|/)(node_modules|dist)/' } },
  undefined,
  { tsConfig: { fileName: resolve(web, 'tsconfig.json') } },
);
const imports = result.output.modules.flatMap((module) =>
  module.dependencies.filter((dependency) => !dependency.coreModule && !dependency.couldNotResolve).map((dependency) => ({ from: module.source, to: dependency.resolved })),
);
const problems = layerViolations(imports);
if (problems.length > 0) {
  console.error(`The web client's layers are broken (${problems.length}):`);
  for (const problem of problems) console.error(`  ${problem}`);
  process.exit(1);
}
console.log(`Layers hold: ${result.output.modules.length} files, ${imports.length} imports checked.`);
