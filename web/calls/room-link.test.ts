import { describe, expect, it } from 'vitest';
import { RoomLink } from './room-link';
import { FakeMediaRoom, flush } from './testing-fakes';

describe('RoomLink', () => {
  it('a teardown waits for the pending connect before it disconnects', async () => {
    const room = new FakeMediaRoom();
    const link = new RoomLink(room);
    void link.connect('wss://m', 'a');
    await flush();
    const torn = link.disconnect();
    await flush();
    expect(room.log).toEqual(['connect wss://m a']);
    await flush();
    room.connects[0]!.resolve();
    await flush();
    expect(room.log).toEqual(['connect wss://m a', 'disconnect']);
    room.disconnects[0]!.resolve();
    await torn;
  });

  it('a remount with the same URL and credential keeps the connection', async () => {
    const room = new FakeMediaRoom();
    const link = new RoomLink(room);
    const first = link.connect('wss://m', 'a');
    void link.disconnect();
    const second = link.connect('wss://m', 'a');
    await flush();
    room.connects[0]!.resolve();
    await Promise.all([first, second]);
    await flush();
    expect(room.log).toEqual(['connect wss://m a']);
  });

  it('a connect with a new credential starts only after the old teardown finished', async () => {
    const room = new FakeMediaRoom();
    const link = new RoomLink(room);
    void link.connect('wss://m', 'a');
    void link.disconnect();
    const next = link.connect('wss://m', 'b');
    await flush();
    room.connects[0]!.resolve();
    await flush();
    expect(room.log).toEqual(['connect wss://m a', 'disconnect']);
    room.disconnects[0]!.resolve();
    await flush();
    expect(room.log).toEqual(['connect wss://m a', 'disconnect', 'connect wss://m b']);
    room.connects[1]!.resolve();
    await next;
  });

  it('a failed connect is still followed by its teardown', async () => {
    const room = new FakeMediaRoom();
    const link = new RoomLink(room);
    link.connect('wss://m', 'a').catch(() => undefined);
    const torn = link.disconnect();
    await flush();
    room.connects[0]!.reject(new Error('refused'));
    await flush();
    room.disconnects[0]!.resolve();
    await torn;
    expect(room.log).toEqual(['connect wss://m a', 'disconnect']);
  });
});
