import { describe, expect, it } from 'vitest';
import type { SocketState } from '../../core/offline';
import { ChatSocket, chatSocketUrl, type WebSocketLike } from './chat-socket';
import { LIVE_LIMITS, MAX_SERVER_FRAME_BYTES, type ServerFrame } from './frames';

class FakeSocket implements WebSocketLike {
  readyState = 0;
  sent: string[] = [];
  onopen: ((event: unknown) => void) | null = null;
  onmessage: ((event: { data: unknown }) => void) | null = null;
  onclose: ((event: unknown) => void) | null = null;
  onerror: ((event: unknown) => void) | null = null;
  constructor(readonly url: string, readonly protocols: string[]) {}
  send(data: string) {
    this.sent.push(data);
  }
  close(code?: number) {
    this.readyState = 3;
    this.onclose?.(code === undefined ? {} : { code });
  }
  open() {
    this.readyState = 1;
    this.onopen?.({});
  }
  receive(data: unknown) {
    this.onmessage?.({ data });
  }
}

/** A channel on fake sockets and hand-run timers. */
function harness(token: string | null = 'tok', onSessionEnded?: () => void) {
  const sockets: FakeSocket[] = [];
  const timers: { run: () => void; ms: number }[] = [];
  const repeats: { run: () => void; ms: number }[] = [];
  const states: SocketState[] = [];
  const applied: ServerFrame[] = [];
  let now = 0;
  const channel = new ChatSocket({
    wsUrl: 'wss://alborz.localhost:8788/ignored/path',
    getToken: async () => token,
    open: (url, protocols) => {
      const socket = new FakeSocket(url, protocols);
      sockets.push(socket);
      return socket;
    },
    onState: (state) => states.push(state),
    apply: (frame) => applied.push(frame),
    now: () => now,
    setTimer: (run, ms) => timers.push({ run, ms }),
    clearTimer: () => {},
    setRepeat: (run, ms) => repeats.push({ run, ms }),
    clearRepeat: () => {},
    onSessionEnded,
  });
  const fireTimer = async () => {
    timers.shift()!.run();
    await Promise.resolve();
  };
  return { channel, sockets, timers, repeats, states, applied, fireTimer, advance: (ms: number) => (now += ms) };
}

const message = {
  id: '01890000-0000-7000-8000-000000000001',
  conversationId: '01890000-0000-7000-8000-0000000000c1',
  senderId: 'u2',
  content: '<p>سلام</p>',
  createdAt: '2026-08-01T10:00:00.000Z',
  updatedAt: '2026-08-01T10:00:00.000Z',
};

describe('ChatSocket', () => {
  it.each([
    { case: 'closed because its session ended', code: 4001, told: 1 },
    { case: 'closed for another reason', code: 1006, told: 0 },
  ])('tells the page when the socket was $case', async ({ code, told }) => {
    let ended = 0;
    const { channel, sockets } = harness('tok', () => (ended += 1));
    await channel.connect();
    sockets[0]!.open();
    sockets[0]!.close(code);
    expect(ended).toBe(told);
  });

  it('offers the product subprotocol and the token at the channel address', async () => {
    const { channel, sockets } = harness();
    await channel.connect();
    expect(sockets[0]!.url).toBe('wss://alborz.localhost:8788/v1/chat/ws');
    expect(sockets[0]!.protocols).toEqual(['braxo.chat.v1', 'braxo.token.tok']);
    expect(chatSocketUrl('not a url//')).toBe('not a url/v1/chat/ws');
  });

  it.each([
    { name: 'a frame that is not JSON', data: '{"event":"newMessage",' },
    { name: 'a frame of an unknown type', data: JSON.stringify({ event: 'messageExploded', data: {} }) },
    { name: 'a frame of the wrong shape', data: JSON.stringify({ event: 'reactionChanged', data: { messageId: 'm' } }) },
    { name: 'an oversized frame', data: JSON.stringify({ event: 'newMessage', data: { ...message, content: 'x'.repeat(MAX_SERVER_FRAME_BYTES) } }) },
    { name: 'a binary frame', data: new ArrayBuffer(8) },
  ])('drops $name and goes on with the next frame', async ({ data }) => {
    const { channel, sockets, applied, states } = harness();
    const seen: string[] = [];
    channel.subscribe((frame) => seen.push(frame.event));
    await channel.connect();
    sockets[0]!.open();
    sockets[0]!.receive(data);
    sockets[0]!.receive(JSON.stringify({ event: 'newMessage', data: message }));
    expect(applied.map((frame) => frame.event)).toEqual(['newMessage']);
    expect(seen).toEqual(['newMessage']);
    expect(states).toEqual(['connecting', 'open']);
  });

  it('delivers the longest valid message: 20,000 Persian characters quoting another as long', async () => {
    const { channel, sockets, applied } = harness();
    await channel.connect();
    sockets[0]!.open();
    const body = `<p>${'سلام دنیا '.repeat(2000)}</p>`;
    const long = { ...message, content: body, replyTo: { id: 'quoted', senderId: 'u1', content: body, kind: 'user', createdAt: message.createdAt, attachments: [] } };
    const raw = JSON.stringify({ event: 'newMessage', data: long });
    expect(new TextEncoder().encode(raw).length).toBeGreaterThan(LIVE_LIMITS.maxPayloadBytes);
    sockets[0]!.receive(raw);
    expect(applied.map((frame) => frame.event === 'newMessage' && frame.data.content.length)).toEqual([body.length]);
  });

  it('keeps the channel when a handler throws', async () => {
    const { channel, sockets } = harness();
    const seen: string[] = [];
    channel.subscribe(() => {
      throw new Error('boom');
    });
    channel.subscribe((frame) => seen.push(frame.event));
    await channel.connect();
    sockets[0]!.open();
    sockets[0]!.receive(JSON.stringify({ event: 'pong', data: { serverTime: 'now' } }));
    expect(seen).toEqual(['pong']);
  });

  it('waits 1 s, 2 s and 4 s after failed attempts and 1 s again after an open', async () => {
    const { channel, sockets, timers, fireTimer } = harness();
    await channel.connect();
    const waits: number[] = [];
    for (let attempt = 0; attempt < 3; attempt += 1) {
      sockets[sockets.length - 1]!.close();
      waits.push(timers[0]!.ms);
      await fireTimer();
    }
    expect(waits).toEqual([1000, 2000, 4000]);
    sockets[sockets.length - 1]!.open();
    sockets[sockets.length - 1]!.close();
    expect(timers[0]!.ms).toBe(1000);
  });

  it('joins conversations opened before the socket opened, and again after every reconnect', async () => {
    const { channel, sockets, fireTimer } = harness();
    channel.joinRoom('c1');
    channel.joinRoom('c2');
    channel.joinRoom('c1');
    await channel.connect();
    sockets[0]!.open();
    sockets[0]!.close();
    await fireTimer();
    sockets[1]!.open();
    const joins = (socket: FakeSocket) => socket.sent.map((text) => JSON.parse(text)).filter((frame) => frame.event === 'join');
    for (const socket of sockets) {
      expect(joins(socket)).toEqual([
        { event: 'join', data: { conversationId: 'c1' } },
        { event: 'join', data: { conversationId: 'c2' } },
      ]);
    }
  });

  it('pings every 30 s while open and sends at most one typing notice per 3 s', async () => {
    const { channel, sockets, repeats, advance } = harness();
    await channel.connect();
    sockets[0]!.open();
    expect(repeats.map((repeat) => repeat.ms)).toEqual([30_000]);
    repeats[0]!.run();
    for (let ms = 0; ms < 10_000; ms += 100) {
      channel.sendTyping('c1');
      advance(100);
    }
    const frames = sockets[0]!.sent.map((text) => JSON.parse(text));
    expect(frames[0]).toEqual({ event: 'ping' });
    expect(frames.filter((frame) => frame.event === 'typing')).toHaveLength(4);
  });

  it('retries five times without a token and then waits for a remount', async () => {
    const { channel, timers, fireTimer, sockets } = harness(null);
    await channel.connect();
    for (let attempt = 0; attempt < 5; attempt += 1) await fireTimer();
    expect(timers).toEqual([]);
    expect(sockets).toEqual([]);
  });

  it('settles three seconds after opening and closes for good when disposed', async () => {
    const { channel, sockets, timers, states, advance } = harness();
    await channel.connect();
    sockets[0]!.open();
    expect(channel.isSettled()).toBe(false);
    advance(3000);
    expect(channel.isSettled()).toBe(true);
    channel.dispose();
    expect(states[states.length - 1]).toBe('closed');
    expect(timers).toEqual([]);
    expect(channel.isSettled()).toBe(false);
  });

  it('connects again when started after a dispose, as a provider mounted twice does', async () => {
    const { channel, sockets } = harness();
    await channel.start();
    channel.dispose();
    await channel.start();
    expect(sockets).toHaveLength(2);
    expect(sockets[0]!.readyState).toBe(3);
  });
});
