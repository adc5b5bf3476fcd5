#!/usr/bin/env node
// Checks that every Persian text a person reads keeps its zero-width non-joiners: names each
// file, line and word with its fix, and exits 1 when one is missing. `--fix` writes the fixes.
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import { findMissingZwnj, fixText } from './zwnj-rules.mjs';

const ROOTS = ['web', 'host', 'devserver/src', 'e2e', 'bench', 'scripts', 'README.md'];
const TEXT_FILE = /\.(ts|tsx|mts|mjs|js|cjs|json|html|css|cpp|h|mm|desktop|plist|md|1|py|sh)$/;
// Lock files and other generated files hold no text of ours.
const SKIPPED = /(^|\/)(package-lock\.json|node_modules\/)/;
// The rule tables name misspellings on purpose, as do files that test how typed text is read;
// those carry the marker below.
const RULE_FILES = /^scripts\/persian-text\//;
const OPT_OUT = 'persian-text-check: off';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const fix = process.argv.includes('--fix');

const files = execFileSync('git', ['ls-files', '--', ...ROOTS], { cwd: root, encoding: 'utf8' })
  .split('\n')
  .filter((file) => TEXT_FILE.test(file) && !SKIPPED.test(file) && !RULE_FILES.test(file));

let missing = 0;
for (const file of files) {
  const text = readFileSync(path.join(root, file), 'utf8');
  if (text.includes(OPT_OUT)) continue;
  const places = findMissingZwnj(text);
  if (places.length === 0) continue;
  missing += places.length;
  if (fix) {
    writeFileSync(path.join(root, file), fixText(text));
    continue;
  }
  for (const place of places) {
    const line = text.slice(0, place.index).split('\n').length;
    console.log(`${file}:${line}: "${place.found.trim()}" → "${place.fix.trim()}"`);
  }
}

if (fix) {
  console.log(`persian-text: put in ${missing} missing zero-width non-joiners`);
} else if (missing > 0) {
  console.log(`persian-text: ${missing} Persian words lack their zero-width non-joiner (U+200C); run node scripts/persian-text/check.mjs --fix`);
  process.exit(1);
} else {
  console.log('persian-text: every Persian word keeps its zero-width non-joiner');
}
