import { frameKey, type FrameSource, type MiniEmote, type MiniFocus, type MiniParticipant, type PipState, RELAYED_PARTICIPANT_CAMERAS } from './protocol';

/** A participant as the mini view needs it; `camera` and `screen` are unmuted publications or null. */
export interface MiniSource<T> {
  identity: string;
  isLocal: boolean;
  speaking: boolean;
  microphoneMuted: boolean;
  camera: { track?: T } | null;
  screen: { track?: T } | null;
}

/** One picture to relay to the pop-out. */
export interface MediaTrackEntry<T> {
  key: string;
  identity: string;
  source: FrameSource;
  track: T;
  fit: 'cover' | 'contain';
  mirrored: boolean;
}

export interface MiniViewInput<T> {
  /** Everyone in the room, the local participant first. */
  people: readonly MiniSource<T>[];
  lastRemoteSpeaker: string | null;
  nameOf(identity: string): string;
  title: string | null;
  status: string | null;
  microphoneEnabled: boolean;
  cameraEnabled: boolean;
  isHandRaised: boolean;
  emotes: readonly MiniEmote[];
}

export type MiniViewState = Omit<PipState, 'kind' | 'liveRoomId' | 'theme'>;

export interface MiniViewModel<T> {
  state: MiniViewState;
  mediaTracks: MediaTrackEntry<T>[];
}

export const LOCAL_NAME = 'شما';
export const DEFAULT_TITLE = 'تماس';

function focusOf<T>(person: MiniSource<T>, screen: boolean): MiniFocus {
  const kind = screen ? 'screen' : person.camera?.track ? 'camera' : 'avatar';
  return { identity: person.identity, isLocal: person.isLocal, microphoneMuted: person.microphoneMuted, kind };
}

/** Who the mini view shows large: a screen share, else the last remote speaker, a remote camera, any remote, or the user. */
function chooseFocus<T>(people: readonly MiniSource<T>[], lastRemoteSpeaker: string | null): { person: MiniSource<T>; screen: boolean } {
  const sharer = people.find((p) => p.screen?.track);
  if (sharer) return { person: sharer, screen: true };
  const remotes = people.filter((p) => !p.isLocal);
  const chosen =
    remotes.find((p) => p.identity === lastRemoteSpeaker) ?? remotes.find((p) => p.camera?.track) ?? remotes[0] ?? people.find((p) => p.isLocal) ?? people[0];
  if (!chosen) throw new Error('Mini view error: a room without participants');
  return { person: chosen, screen: false };
}

/** The mini view of a call and the pictures it relays, computed from the room. */
export function miniViewModel<T>(input: MiniViewInput<T>): MiniViewModel<T> {
  const { people } = input;
  const { person, screen } = chooseFocus(people, input.lastRemoteSpeaker);
  const focus = focusOf(person, screen);
  const name = (p: MiniSource<T>) => (p.isLocal ? LOCAL_NAME : input.nameOf(p.identity));
  const others = people.filter((p) => !p.isLocal && p !== person);
  const participants: MiniParticipant[] = others.map((p) => {
    const f = focusOf(p, false);
    return { focus: f, focusName: name(p), speaking: p.speaking, videoMuted: f.kind === 'avatar' };
  });

  const mediaTracks: MediaTrackEntry<T>[] = [];
  const focusTrack = screen ? person.screen?.track : person.camera?.track;
  if (focusTrack) {
    const source: FrameSource = screen ? 'screen' : 'camera';
    mediaTracks.push({
      key: frameKey(person.identity, source),
      identity: person.identity,
      source,
      track: focusTrack,
      fit: screen ? 'contain' : 'cover',
      mirrored: !screen && person.isLocal,
    });
  }
  for (const p of others.filter((o) => o.camera?.track).slice(0, RELAYED_PARTICIPANT_CAMERAS)) {
    mediaTracks.push({ key: frameKey(p.identity, 'camera'), identity: p.identity, source: 'camera', track: p.camera!.track!, fit: 'cover', mirrored: false });
  }

  const local = people.find((p) => p.isLocal);
  return {
    state: {
      title: input.title ?? DEFAULT_TITLE,
      status: input.status,
      focus,
      focusName: name(person),
      speaking: person.speaking,
      participants,
      overflow: participants.length,
      presenting: !!local?.screen?.track,
      microphoneEnabled: input.microphoneEnabled,
      cameraEnabled: input.cameraEnabled,
      isHandRaised: input.isHandRaised,
      emotes: [...input.emotes],
    },
    mediaTracks,
  };
}
