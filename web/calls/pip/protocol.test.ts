import { describe, expect, it } from 'vitest';
import { ROOM_ONE_STATE } from './test-states';
import { expectedFrameKeys, parseAction, parseToPip, type MiniParticipant, type PipState } from './protocol';

const state: PipState = { ...ROOM_ONE_STATE, emotes: [{ id: 'u-1:1', emoji: '🎉', name: 'مریم' }] };
const focus = state.focus;
const webp = new Blob(['x'], { type: 'image/webp' });
const frame = { kind: 'frame', liveRoomId: 'room-1', blob: webp, identity: 'u-1', source: 'camera', fit: 'cover', mirrored: false };

describe('messages to the pop-out', () => {
  it.each([
    ['a state', state, true],
    ['a frame', frame, true],
    ['an end', { kind: 'end', liveRoomId: 'room-1' }, true],
    ['an unknown kind', { kind: 'ping', liveRoomId: 'room-1' }, false],
    ['a state without its room', { ...state, liveRoomId: '' }, false],
    ['a state with another theme', { ...state, theme: 'blue' }, false],
    ['a state whose focus kind is unknown', { ...state, focus: { ...focus, kind: 'hologram' } }, false],
    ['a state with a negative overflow', { ...state, overflow: -1 }, false],
    ['a frame that is not a blob', { ...frame, blob: 'data:image/webp;base64,AAAA' }, false],
    ['a frame of another image type', { ...frame, blob: new Blob(['x'], { type: 'image/png' }) }, false],
    ['a frame of an unknown source', { ...frame, source: 'window' }, false],
    ['a frame with another fit', { ...frame, fit: 'fill' }, false],
    ['an action (it goes the other way)', { kind: 'action', liveRoomId: 'room-1', action: 'leave' }, false],
    ['null', null, false],
    ['a string', '{"kind":"end","liveRoomId":"room-1"}', false],
  ])('%s: accepted=%s', (_name, message, accepted) => {
    expect(parseToPip(message) !== null).toBe(accepted);
  });
});

describe('button presses from the pop-out', () => {
  it.each([
    ['leave', { kind: 'action', liveRoomId: 'r', action: 'leave' }, true],
    ['expand', { kind: 'action', liveRoomId: 'r', action: 'expand' }, true],
    ['microphone', { kind: 'action', liveRoomId: 'r', action: 'toggle-microphone' }, true],
    ['camera', { kind: 'action', liveRoomId: 'r', action: 'toggle-camera' }, true],
    ['hand', { kind: 'action', liveRoomId: 'r', action: 'toggle-hand' }, true],
    ['an emote with its emoji', { kind: 'action', liveRoomId: 'r', action: 'emote', emoji: '👍' }, true],
    ['an emote without an emoji', { kind: 'action', liveRoomId: 'r', action: 'emote' }, false],
    ['an emote with an empty emoji', { kind: 'action', liveRoomId: 'r', action: 'emote', emoji: '' }, false],
    ['an unknown action', { kind: 'action', liveRoomId: 'r', action: 'end-for-all' }, false],
    ['an action without a room', { kind: 'action', action: 'leave' }, false],
    ['a state', state, false],
  ])('%s: accepted=%s', (_name, message, accepted) => {
    expect(parseAction(message) !== null).toBe(accepted);
  });
});

const person = (identity: string, kind: 'camera' | 'avatar', videoMuted = kind === 'avatar'): MiniParticipant => ({
  focus: { identity, isLocal: false, microphoneMuted: false, kind },
  focusName: identity,
  speaking: false,
  videoMuted,
});

describe('the stills a state expects', () => {
  it.each([
    ['a camera focus', { ...focus, kind: 'camera' as const }, [], ['u-1:camera']],
    ['a screen focus', { ...focus, kind: 'screen' as const }, [], ['u-1:screen']],
    ['an avatar focus', { ...focus, kind: 'avatar' as const }, [], []],
    [
      'only the first three participant cameras',
      { ...focus, kind: 'avatar' as const },
      [person('a', 'camera'), person('b', 'avatar'), person('c', 'camera'), person('d', 'camera'), person('e', 'camera')],
      ['a:camera', 'c:camera', 'd:camera'],
    ],
    ['not a camera whose video is muted', { ...focus, kind: 'camera' as const }, [person('a', 'camera', true), person('b', 'camera')], ['u-1:camera', 'b:camera']],
  ])('%s', (_name, stateFocus, participants, keys) => {
    expect([...expectedFrameKeys({ focus: stateFocus, participants })]).toEqual(keys);
  });
});
