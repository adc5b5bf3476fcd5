import { describe, expect, it } from 'vitest';
// @ts-expect-error: a plain ES module of the lint step, without types
import { layerOf, layerViolations } from './layers.mjs';

const check = (imports: Array<[string, string]>, known: string[] = []): string[] =>
  layerViolations(
    imports.map(([from, to]) => ({ from, to })),
    known,
  );

describe('web client layers', () => {
  it.each<[string, Array<[string, string]>, string[]]>([
    ['core importing a feature', [['core/shell/routes.tsx', 'chat/index.ts']], ['core imports chat: core/shell/routes.tsx -> chat/index.ts']],
    ['core importing a workspace module', [['core/x.ts', 'workspace/drive/upload-runner.tsx']], ['core imports workspace/drive: core/x.ts -> workspace/drive/upload-runner.tsx']],
    ['core importing the app', [['core/x.ts', 'app/routes.tsx']], ['core imports app: core/x.ts -> app/routes.tsx']],
    ['a feature importing the app', [['mail/a.ts', 'app/workspace-modules.ts']], ['mail imports the app: mail/a.ts -> app/workspace-modules.ts']],
    [
      'two features importing each other',
      [
        ['chat/ui/a.tsx', 'calls/call-context.tsx'],
        ['calls/names.ts', 'chat/queries.ts'],
      ],
      ['chat and calls import each other: chat/ui/a.tsx -> calls/call-context.tsx and calls/names.ts -> chat/queries.ts'],
    ],
    [
      'two workspace modules importing each other',
      [
        ['workspace/calendar/a.ts', 'workspace/drive/b.ts'],
        ['workspace/drive/c.ts', 'workspace/calendar/d.ts'],
      ],
      ['workspace/calendar and workspace/drive import each other: workspace/calendar/a.ts -> workspace/drive/b.ts and workspace/drive/c.ts -> workspace/calendar/d.ts'],
    ],
    ['a feature importing another one way', [['calls/names.ts', 'chat/queries.ts'], ['calls/a.ts', 'chat/b.ts']], []],
    ['the app importing everything', [['app/routes.tsx', 'chat/index.ts'], ['app/routes.tsx', 'core/shell/layout.ts'], ['chat/a.ts', 'core/b.ts']], []],
    ['a folder importing itself', [['chat/a.ts', 'chat/b.ts'], ['core/a.ts', 'core/b.ts']], []],
    ['files outside the layers', [['core/a.test.ts', 'test/fake-host.ts'], ['core/main.ts', 'assets/base.css'], ['core/a.ts', 'node_modules/react/index.js']], []],
  ])('%s', (_name, imports, problems) => {
    expect(check(imports)).toEqual(problems);
  });

  it('lets a listed two-way pair pass, and says when the pair is gone so the list shrinks', () => {
    const twoWay: Array<[string, string]> = [
      ['chat/a.ts', 'workspace/drive/b.ts'],
      ['workspace/drive/c.ts', 'chat/d.ts'],
    ];
    expect(check(twoWay, ['chat<->workspace/drive'])).toEqual([]);
    expect(check(twoWay.slice(0, 1), ['chat<->workspace/drive'])).toEqual(['chat<->workspace/drive no longer import each other: take the pair out of KNOWN_TWO_WAY']);
  });

  it.each<[string, string | null]>([
    ['app/routes.tsx', 'app'],
    ['core/shell/layout.ts', 'core'],
    ['workspace/drive/drive-page.tsx', 'workspace/drive'],
    ['workspace/list-tools.tsx', 'workspace'],
    ['notifications/ipc/channels.ts', 'notifications'],
    ['test/setup.ts', null],
  ])('%s belongs to %s', (path, layer) => {
    expect(layerOf(path)).toBe(layer);
  });
});
