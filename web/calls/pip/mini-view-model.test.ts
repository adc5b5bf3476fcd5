import { describe, expect, it } from 'vitest';
import { miniViewModel, type MiniSource } from './mini-view-model';

type P = MiniSource<string>;
const person = (identity: string, options: Partial<{ local: boolean; camera: boolean; screen: boolean; speaking: boolean }> = {}): P => ({
  identity,
  isLocal: options.local ?? false,
  speaking: options.speaking ?? false,
  microphoneMuted: false,
  camera: options.camera ? { track: `${identity}-camera` } : null,
  screen: options.screen ? { track: `${identity}-screen` } : null,
});

const model = (people: P[], lastRemoteSpeaker: string | null = null) =>
  miniViewModel({
    people,
    lastRemoteSpeaker,
    nameOf: (id) => `name of ${id}`,
    title: null,
    status: null,
    microphoneEnabled: true,
    cameraEnabled: false,
    isHandRaised: false,
    emotes: [],
  });

const me = person('me', { local: true });

describe('the mini view of a call', () => {
  it.each([
    ['alone: the user, as an avatar', [me], null, 'me', 'avatar', 'شما'],
    ['alone with a camera: the user, mirrored camera', [person('me', { local: true, camera: true })], null, 'me', 'camera', 'شما'],
    ['a screen share wins over everything', [me, person('a', { camera: true }), person('b', { screen: true })], 'a', 'b', 'screen', 'name of b'],
    ['the user sharing the screen is the focus', [person('me', { local: true, screen: true }), person('a', { camera: true })], 'a', 'me', 'screen', 'شما'],
    ['else the last remote speaker', [me, person('a', { camera: true }), person('b')], 'b', 'b', 'avatar', 'name of b'],
    ['else the first remote camera', [me, person('a'), person('b', { camera: true })], null, 'b', 'camera', 'name of b'],
    ['else the first remote participant', [me, person('a'), person('b')], null, 'a', 'avatar', 'name of a'],
    ['a speaker who left is not chosen', [me, person('a'), person('b', { camera: true })], 'gone', 'b', 'camera', 'name of b'],
  ])('%s', (_name, people, speaker, identity, kind, name) => {
    const { state } = model(people, speaker);
    expect([state.focus.identity, state.focus.kind, state.focusName]).toEqual([identity, kind, name]);
    expect(state.title).toBe('تماس');
  });

  it('lists the remote participants other than the focus, and relays the focus and three cameras', () => {
    const people = [
      person('me', { local: true, camera: true }),
      person('a', { screen: true, camera: true }),
      person('b', { camera: true }),
      person('c'),
      person('d', { camera: true }),
      person('e', { camera: true }),
      person('f', { camera: true }),
    ];
    const { state, mediaTracks } = model(people);
    expect(state.participants.map((p) => [p.focus.identity, p.focus.kind, p.videoMuted])).toEqual([
      ['b', 'camera', false],
      ['c', 'avatar', true],
      ['d', 'camera', false],
      ['e', 'camera', false],
      ['f', 'camera', false],
    ]);
    expect(state.overflow).toBe(5);
    expect(state.presenting).toBe(false);
    expect(mediaTracks.map((t) => [t.key, t.track, t.fit, t.mirrored])).toEqual([
      ['a:screen', 'a-screen', 'contain', false],
      ['b:camera', 'b-camera', 'cover', false],
      ['d:camera', 'd-camera', 'cover', false],
      ['e:camera', 'e-camera', 'cover', false],
    ]);
  });

  it('mirrors only the local camera and marks the user presenting while sharing', () => {
    expect(model([person('me', { local: true, camera: true })]).mediaTracks[0]).toMatchObject({ key: 'me:camera', mirrored: true });
    const sharing = model([person('me', { local: true, screen: true }), person('a')]);
    expect(sharing.state.presenting).toBe(true);
    expect(sharing.mediaTracks[0]).toMatchObject({ key: 'me:screen', mirrored: false, fit: 'contain' });
  });
});
