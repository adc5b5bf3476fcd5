import { QueryClient } from '@tanstack/react-query';
import { afterEach, describe, expect, it } from 'vitest';
import { runBeforeSignOut, runSignOutCleanup } from '../session/sign-out-cleanup';
import { openOfflineDb } from './offline-db';
import { OfflineLayer } from './offline-layer';
import { persistenceKey } from './query-persistence';

let dbName = 0;
const layers: OfflineLayer[] = [];

function makeLayer(online: boolean) {
  const events = new EventTarget();
  const layer = new OfflineLayer(new QueryClient(), {
    db: openOfflineDb(`layer-test-${++dbName}`),
    locks: null,
    online,
    eventTarget: events as unknown as Window,
  });
  layers.push(layer);
  layer.start();
  return { layer, events };
}

afterEach(async () => {
  for (const layer of layers.splice(0)) {
    layer.dispose();
    (await layer.db).close();
  }
});

describe('OfflineLayer', () => {
  it.each([
    { online: true, socket: 'open', indicator: 'online' },
    { online: true, socket: 'connecting', indicator: 'reconnecting' },
    { online: false, socket: 'open', indicator: 'offline' },
  ] as const)('shows $indicator when online=$online and the socket is $socket', ({ online, socket, indicator }) => {
    const { layer } = makeLayer(online);
    layer.network.setSocketState(socket);
    expect(layer.network.indicator).toBe(indicator);
  });

  it('drains the outbox first and then runs the chat catch-up when the network comes back', async () => {
    const { layer, events } = makeLayer(false);
    const order: string[] = [];
    layer.outbox.register('chat.read', { execute: async () => void order.push('drained') });
    layer.setReconnectHook(async () => void order.push('caught up'));
    layer.setUser('u1');
    await layer.outbox.enqueue({ type: 'chat.read', entityId: 'c1', scope: 'c1', userId: 'u1', payload: {} });
    layer.network.setSocketState('open');
    expect(order).toEqual([]);
    events.dispatchEvent(new Event('online'));
    await expect.poll(() => order).toEqual(['drained', 'caught up']);
  });

  it('before sign-out tries the queue once; after it forgets the cached queries but keeps unsent writes', async () => {
    const { layer } = makeLayer(false);
    layer.outbox.register('chat.send', {
      execute: async () => {
        throw new TypeError('Failed to fetch');
      },
    });
    const db = await layer.db;
    await db.put('rqCache', { key: persistenceKey('u1', '["chat","conversations"]'), userId: 'u1', state: { data: [], dataUpdatedAt: 1 }, dateUpdated: Date.now(), buster: 'v3' });
    await layer.outbox.enqueue({ type: 'chat.send', entityId: 'm1', scope: 'c1', userId: 'u1', payload: {} });
    await runBeforeSignOut('u1');
    expect(await layer.outbox.rowsOf('u1')).toMatchObject([{ entityId: 'm1', status: 'pending', attempts: 1 }]);
    expect(await db.getAll('rqCache')).toHaveLength(1);
    await runSignOutCleanup('u1');
    expect(await db.getAll('rqCache')).toEqual([]);
    expect(await layer.outbox.rowsOf('u1')).toMatchObject([{ entityId: 'm1', status: 'pending', attempts: 1 }]);
  });
});
