import { describe, expect, it } from 'vitest';
import { carriesDriveNode, DRIVE_NODE_TYPE, droppedNode, isRealMove, startNodeDrag } from './drag';
import { driveNode } from './test-nodes';

/** Just enough of a DataTransfer: typed data and the list of types. */
function transfer(data: Record<string, string> = {}, extraTypes: string[] = []): DataTransfer {
  const store = new Map(Object.entries(data));
  return {
    get types() {
      return [...store.keys(), ...extraTypes];
    },
    getData: (type: string) => store.get(type) ?? '',
    setData: (type: string, value: string) => void store.set(type, value),
    effectAllowed: 'none',
  } as unknown as DataTransfer;
}

describe('dragging drive files', () => {
  it('a dragged file travels under its own type and as text, and comes back at the drop', () => {
    const data = transfer();
    startNodeDrag(data, driveNode({ id: 'f1', name: 'a.pdf', parentId: 'p1' }));
    expect(data.getData(DRIVE_NODE_TYPE)).toBe('{"id":"f1","kind":"file","parentId":"p1"}');
    expect(data.getData('text/plain')).toBe(data.getData(DRIVE_NODE_TYPE));
    expect(carriesDriveNode(data)).toBe(true);
    expect(droppedNode(data)).toEqual({ id: 'f1', kind: 'file', parentId: 'p1' });
  });

  it.each([
    ['files from the desktop', transfer({ [DRIVE_NODE_TYPE]: '{"id":"f1","kind":"file","parentId":null}' }, ['Files'])],
    ['a folder', transfer({ [DRIVE_NODE_TYPE]: '{"id":"d1","kind":"folder","parentId":null}' })],
    ['text that is not JSON', transfer({ 'text/plain': 'hello' })],
    ['a record with more keys', transfer({ [DRIVE_NODE_TYPE]: '{"id":"f1","kind":"file","parentId":null,"name":"x"}' })],
    ['nothing', transfer()],
  ])('%s is no move', (_name, data) => expect(droppedNode(data)).toBeNull());

  it.each([
    [{ id: 'f1', parentId: null }, null, false],
    [{ id: 'f1', parentId: 'p1' }, 'p1', false],
    [{ id: 'f1', parentId: 'p1' }, 'f1', false],
    [{ id: 'f1', parentId: 'p1' }, null, true],
    [{ id: 'f1', parentId: null }, 'p2', true],
  ] as const)('%j onto %s moves: %s', (payload, folder, moves) => expect(isRealMove({ ...payload, kind: 'file' }, folder)).toBe(moves));
});
