import { describe, expect, it, vi } from 'vitest';
import { ApiError } from '../core/api/api-error';
import { CallController } from './call-controller';
import { CallStore } from './call-store';
import type { DisconnectKind } from './media-port';
import { MediaSession } from './media-session';
import type { LiveRoomGrant } from './model';
import { deferred, FakeMediaRoom, flush } from './testing-fakes';

// Races between the user, the server's answers and the media connection. Each row is a script
// run step by step against a controlled fake: grants and connects finish only when the row says.

const ME = 'me';

type ControllerStep =
  | ['start', string]
  | ['cancel']
  | ['answer', string, string]
  | ['grant', string, number, string]
  | ['refuse', string, number];

function grant(conversationId: string, liveRoomId: string): LiveRoomGrant {
  return {
    liveRoom: { id: liveRoomId, conversationId, startedBy: 'other', startedAt: '2026-08-01T10:00:00.000Z', participantIds: ['other', ME], endedAt: null },
    credential: `cred-${liveRoomId}`,
    mediaUrl: 'wss://media.example',
  };
}

async function runController(steps: ControllerStep[]) {
  const store = new CallStore();
  const answers = new Map<string, ReturnType<typeof deferred<LiveRoomGrant>>[]>();
  const leaves: string[] = [];
  const errors: string[] = [];
  const startOrJoin = vi.fn((conversationId: string) => {
    const pending = deferred<LiveRoomGrant>();
    answers.set(conversationId, [...(answers.get(conversationId) ?? []), pending]);
    return pending.promise;
  });
  const controller = new CallController({
    store,
    userId: ME,
    organizationId: () => 'alborz.localhost',
    startOrJoin,
    leave: async (liveRoomId) => void leaves.push(liveRoomId),
    decline: async () => undefined,
    invalidateRoom: () => undefined,
    primeGesture: () => undefined,
    error: (text) => void errors.push(text),
  });
  controller.start();
  for (const step of steps) {
    switch (step[0]) {
      case 'start':
        controller.startOrJoin(step[1], null);
        break;
      case 'cancel':
        controller.cancel();
        break;
      case 'answer':
        store.addRing({ liveRoomId: step[2], conversationId: step[1], fromUserId: 'other', expiresAt: '2999-01-01T00:00:00.000Z' });
        controller.answerRing({ liveRoomId: step[2], conversationId: step[1] });
        break;
      case 'grant':
        answers.get(step[1])![step[2]]!.resolve(grant(step[1], step[3]));
        break;
      case 'refuse':
        answers.get(step[1])![step[2]]!.reject(new ApiError({ message: 'gone', status: 410, problem: { type: 'about:blank', title: 'GONE', status: 410, code: 'GONE' } as never }));
        break;
    }
    await flush();
  }
  return {
    active: store.activeCall.get()?.liveRoomId ?? null,
    intent: store.callIntent.get()?.conversationId ?? null,
    leaves,
    errors,
    posts: startOrJoin.mock.calls.length,
  };
}

describe('late grants and repeated joins', () => {
  it.each<{ name: string; steps: ControllerStep[]; active: string | null; intent?: string | null; leaves: string[]; errors?: number; posts: number }>([
    {
      name: 'a grant after "انصراف" is not used, and its room is left',
      steps: [['start', 'c1'], ['cancel'], ['grant', 'c1', 0, 'r1']],
      active: null,
      leaves: ['r1'],
      posts: 1,
    },
    {
      name: 'a refusal after "انصراف" shows nothing',
      steps: [['start', 'c1'], ['cancel'], ['refuse', 'c1', 0]],
      active: null,
      leaves: [],
      errors: 0,
      posts: 1,
    },
    {
      name: 'the older of two intents answering first is ignored and left',
      steps: [['start', 'c1'], ['start', 'c2'], ['grant', 'c1', 0, 'r1'], ['grant', 'c2', 0, 'r2']],
      active: 'r2',
      leaves: ['r1'],
      posts: 2,
    },
    {
      name: 'a second click on the conversation being joined posts once',
      steps: [['start', 'c1'], ['start', 'c1'], ['grant', 'c1', 0, 'r1']],
      active: 'r1',
      leaves: [],
      posts: 1,
    },
    {
      name: 'cancel and start again: the first grant is not left while the second join is on its way into the room',
      steps: [['start', 'c1'], ['cancel'], ['start', 'c1'], ['grant', 'c1', 0, 'r1'], ['grant', 'c1', 1, 'r1']],
      active: 'r1',
      leaves: [],
      posts: 2,
    },
    {
      name: 'cancel and start again, answers in reverse: the late first grant is for the room we are in',
      steps: [['start', 'c1'], ['cancel'], ['start', 'c1'], ['grant', 'c1', 1, 'r1'], ['grant', 'c1', 0, 'r1']],
      active: 'r1',
      leaves: [],
      posts: 2,
    },
    {
      name: 'cancelled twice: the room is left once, when the last answer is in',
      steps: [['start', 'c1'], ['cancel'], ['start', 'c1'], ['cancel'], ['grant', 'c1', 0, 'r1'], ['grant', 'c1', 1, 'r1']],
      active: null,
      leaves: ['r1'],
      posts: 2,
    },
    {
      name: 'answering a ring while a start is under way: the start\'s grant is left, the answer is used',
      steps: [['start', 'c1'], ['answer', 'c2', 'r2'], ['grant', 'c1', 0, 'r1'], ['grant', 'c2', 0, 'r2']],
      active: 'r2',
      leaves: ['r1'],
      posts: 2,
    },
    {
      name: 'a refused join keeps its intent and is not retried by the same intent; after cancel it may be tried again',
      steps: [['start', 'c1'], ['refuse', 'c1', 0], ['start', 'c1'], ['cancel'], ['start', 'c1'], ['grant', 'c1', 1, 'r1']],
      active: 'r1',
      leaves: [],
      errors: 1,
      posts: 2,
    },
  ])('$name', async ({ steps, active, intent = null, leaves, errors = 0, posts }) => {
    const outcome = await runController(steps);
    expect(outcome).toEqual({ active, intent, leaves, errors: expect.any(Array), posts });
    expect(outcome.errors).toHaveLength(errors);
  });
});

type MediaStep = ['open', string] | ['close'] | ['connected', number] | ['refused', number] | ['torn down', number] | ['drop', DisconnectKind];

async function runMedia(steps: MediaStep[]) {
  const room = new FakeMediaRoom();
  const session = new MediaSession(room);
  type Mount = { credential: string; connected: number; exits: string[]; close: () => void };
  const mounts: Mount[] = [];
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  for (const step of steps) {
    switch (step[0]) {
      case 'open': {
        const mount: Mount = { credential: step[1], connected: 0, exits: [], close: () => undefined };
        mount.close = session.open('wss://m', step[1], {
          onConnected: () => void (mount.connected += 1),
          onExit: (reason) => void mount.exits.push(reason),
        });
        mounts.push(mount);
        break;
      }
      case 'close':
        mounts.at(-1)!.close();
        break;
      case 'connected':
        room.connects[step[1]]!.resolve();
        break;
      case 'refused':
        room.connects[step[1]]!.reject(new Error('refused'));
        break;
      case 'torn down':
        room.disconnects[step[1]]!.resolve();
        break;
      case 'drop':
        room.drop(step[1]);
        break;
    }
    await flush();
  }
  return { log: room.log, phase: session.phase.kind, mounts: mounts.map(({ credential, connected, exits }) => ({ credential, connected, exits })) };
}

describe('serialized connect and teardown of one media room', () => {
  it.each<{ name: string; steps: MediaStep[]; log: string[]; phase: string; mounts: { credential: string; connected: number; exits: string[] }[] }>([
    {
      name: 'a remount with the same grant while connecting (double mount) connects once and keeps the connection',
      steps: [['open', 'a'], ['close'], ['open', 'a'], ['connected', 0]],
      log: ['connect wss://m a'],
      phase: 'connected',
      mounts: [
        { credential: 'a', connected: 0, exits: [] },
        { credential: 'a', connected: 1, exits: [] },
      ],
    },
    {
      name: 'closing while connecting disconnects only once the connect is through, and tells nobody',
      steps: [['open', 'a'], ['close'], ['connected', 0], ['torn down', 0]],
      log: ['connect wss://m a', 'disconnect'],
      phase: 'connecting',
      mounts: [{ credential: 'a', connected: 0, exits: [] }],
    },
    {
      name: 'a new grant waits for the old teardown before it connects',
      steps: [['open', 'a'], ['connected', 0], ['close'], ['open', 'b'], ['torn down', 0], ['connected', 1]],
      log: ['connect wss://m a', 'disconnect', 'connect wss://m b'],
      phase: 'connected',
      mounts: [
        { credential: 'a', connected: 1, exits: [] },
        { credential: 'b', connected: 1, exits: [] },
      ],
    },
    {
      name: 'the closed mount\'s own disconnect is no exit for the new one',
      steps: [['open', 'a'], ['connected', 0], ['close'], ['open', 'b'], ['drop', 'client'], ['torn down', 0], ['connected', 1]],
      log: ['connect wss://m a', 'disconnect', 'connect wss://m b'],
      phase: 'connected',
      mounts: [
        { credential: 'a', connected: 1, exits: [] },
        { credential: 'b', connected: 1, exits: [] },
      ],
    },
    {
      name: 'a refused connect after the view closed ends nothing',
      steps: [['open', 'a'], ['close'], ['refused', 0], ['torn down', 0]],
      log: ['connect wss://m a', 'disconnect'],
      phase: 'connecting',
      mounts: [{ credential: 'a', connected: 0, exits: [] }],
    },
    {
      name: 'a refused connect of the open view ends it as lost',
      steps: [['open', 'a'], ['refused', 0]],
      log: ['connect wss://m a'],
      phase: 'failed',
      mounts: [{ credential: 'a', connected: 0, exits: ['lost'] }],
    },
  ])('$name', async ({ steps, log, phase, mounts }) => {
    expect(await runMedia(steps)).toEqual({ log, phase, mounts });
  });
});
