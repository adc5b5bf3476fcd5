import { EmojiText } from '../core/emoji';
import { Hand } from 'lucide-react';
import { type Room, RoomEvent, Track } from 'livekit-client';
import { useEffect, useMemo, useRef, useState } from 'react';
import { toast } from 'sonner';
import { lowerHand } from './api';
import { useAtom } from './call-store';
import { useCalls } from './call-context';
import { handChimeSound, ringbackSound, useCallSound } from './call-sounds';
import { ControlBar } from './control-bar';
import { canRouteAudioOutput, DeviceMenuItems, DevicePicker, roomDevicePort, useMediaDevices } from './device-picker';
import { type DeviceKind, rememberDevice, rememberMedia } from './devices';
import { handAnnouncement, orderByHand, useLowerHandWhenMicrophoneOpens } from './hands';
import { createCallRoom, mediaRoomPort } from './livekit-room';
import { LocalMedia, roomMediaPort } from './local-media';
import { MediaSession } from './media-session';
import type { ActiveCall, CallPhase, ExitReason } from './model';
import { useCallTitle, useConversationPeople } from './names';
import { OUTGOING_STATUS_TEXTS, outgoingStatus, wantsRingback } from './outgoing-status';
import { ParticipantTile } from './participant-tile';
import { burstParticles } from './reactions';
import { RemoteAudio } from './remote-audio';
import { roomParticipants, useRoomVersion } from './room-snapshot';
import { filmstripGeometry, gridGeometry, stageIdentity, stageVideoKeys, tileBudget, VideoSubscriptions, WIDE_TILE_BUDGET, NARROW_TILE_BUDGET } from './stage-layout';
import { remoteVideoPublications } from './video-publications';
import { useUserDirectory } from '../core/people/use-user-directory';
import { useReactions } from './use-reactions';
import { miniViewModel } from './pip/mini-view-model';
import { useCallPip } from './pip/use-call-pip';
import { persianNumber } from '../core/format/persian-number';

interface CallSessionProps {
  call: ActiveCall;
  onLeave(): void;
  onExit(reason: ExitReason | 'self'): void;
}

/** The call view of one live room: its own media room and connection, the stage and the controls. */
export default function CallSession({ call, onLeave, onExit }: CallSessionProps) {
  const [room] = useState(() => createCallRoom());
  const [session] = useState(() => new MediaSession(mediaRoomPort(room)));
  const [media] = useState(() => new LocalMedia(roomMediaPort(room)));
  const [phase, setPhase] = useState<CallPhase>(session.phase);
  const exitRef = useRef(onExit);
  exitRef.current = onExit;
  // The call record changes during the call (a chosen device is remembered in it); only a new
  // media URL or credential means a new connection.
  const callRef = useRef(call);
  callRef.current = call;

  useEffect(() => session.subscribe(() => setPhase(session.phase)), [session]);
  useEffect(
    () =>
      session.open(call.mediaUrl, call.credential, {
        // The choice is read as each control's turn comes: a press meanwhile is remembered there.
        onConnected: () => void setUpDevices(media, () => callRef.current),
        onExit: (reason) => exitRef.current(reason),
      }),
    [session, media, call.mediaUrl, call.credential],
  );

  return <Stage room={room} media={media} call={call} phase={phase} onLeave={onLeave} />;
}

async function setUpDevices(media: LocalMedia, call: () => ActiveCall): Promise<void> {
  const { deviceFailed, mediaError } = await media.setUp(() => call().devices, canRouteAudioOutput());
  if (deviceFailed) toast.error('تغییر دستگاه ممکن نشد');
  if (mediaError) {
    console.error('Call devices error:', mediaError);
    toast.error('روشن کردن دوربین یا میکروفون ممکن نشد');
  }
}

function Stage({ room, media, call, phase, onLeave }: { room: Room; media: LocalMedia; call: ActiveCall; phase: CallPhase; onLeave(): void }) {
  useRoomVersion(room);
  const { store, userId } = useCalls();
  const progress = useAtom(store.ringProgress);
  const { nameOf, admins } = useConversationPeople(call.conversationId);
  const title = useCallTitle(call.conversationId, call.conversationName, userId);
  const { reactions, send } = useReactions(room);
  const [pinned, setPinned] = useState<string | null>(null);
  const devicePort = useMemo(() => roomDevicePort(room), [room]);
  const directory = useUserDirectory();
  const [subscriptions] = useState(() => new VideoSubscriptions());
  useEffect(() => {
    const failed = (trackSid: string) => subscriptions.failed(trackSid);
    room.on(RoomEvent.TrackSubscriptionFailed, failed);
    return () => void room.off(RoomEvent.TrackSubscriptionFailed, failed);
  }, [room, subscriptions]);
  const [area, setArea] = useState<{ width: number; height: number } | null>(null);
  const areaObserver = useRef<ResizeObserver | null>(null);
  const measureArea = (element: HTMLDivElement | null) => {
    areaObserver.current?.disconnect();
    if (!element || typeof ResizeObserver === 'undefined') return;
    areaObserver.current = new ResizeObserver(([entry]) => {
      if (entry) setArea({ width: entry.contentRect.width, height: entry.contentRect.height });
    });
    areaObserver.current.observe(element);
  };
  const devices = useMediaDevices(`${room.localParticipant.audioTrackPublications.size}:${room.localParticipant.videoTrackPublications.size}`);
  const deviceChoice = {
    port: devicePort,
    devices,
    canRouteOutput: canRouteAudioOutput(),
    onSwitched: (kind: DeviceKind, deviceId: string) => rememberDevice(store.activeCall, call.liveRoomId, kind, deviceId),
  };
  const lastSpeaker = useRef<string | null>(null);
  const raisedBefore = useRef<ReadonlySet<string> | null>(null);
  const [announcement, setAnnouncement] = useState('');
  const narrow = typeof window !== 'undefined' && window.matchMedia?.('(max-width: 640px)').matches;

  const people = roomParticipants(room);
  const displayName = (identity: string, isLocal: boolean) => (isLocal ? 'شما' : nameOf(identity));
  const local = people[0]!;
  const remotes = people.slice(1);
  const sharer = people.find((p) => p.screen) ?? null;
  const speaker = remotes.find((p) => p.speaking);
  if (speaker) lastSpeaker.current = speaker.identity;

  const raised = useMemo(() => new Set(people.filter((p) => p.handRaisedAt !== null).map((p) => p.identity)), [people]);
  const raisedKey = [...raised].sort().join(',');
  useEffect(() => {
    const text = handAnnouncement(raisedBefore.current, raised, local.identity, nameOf);
    raisedBefore.current = raised;
    if (text) {
      toast(text);
      setAnnouncement(text);
      handChimeSound.start();
    }
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the key stands for the set
  }, [raisedKey]);

  useLowerHandWhenMicrophoneOpens(!local.microphoneMuted, local.handRaisedAt !== null, () => void room.localParticipant.setAttributes({ hand: '' }));

  const stageId = stageIdentity({
    screenSharer: sharer?.identity ?? null,
    pinned,
    participantCount: people.length,
    lastRemoteSpeaker: lastSpeaker.current,
  });
  const onStage = people.find((p) => p.identity === stageId) ?? null;
  const ordered = orderByHand(
    people.filter((p) => p !== onStage),
    (p) => p.handRaisedAt,
  );
  const { tiles, overflow } = tileBudget(ordered, onStage !== null, narrow ? NARROW_TILE_BUDGET : WIDE_TILE_BUDGET);
  const tileCount = tiles.length + (overflow.length > 0 ? 1 : 0);
  const grid = gridGeometry(tileCount, area?.width ?? null, area?.height ?? null);
  const strip = filmstripGeometry(tileCount, area?.width ?? null, area?.height ?? null);
  const tileHeight = onStage ? strip.tileHeight || null : grid.tileHeight || null;

  // Only the pictures on screen are received: the stage's and the tiles' (and the pop-out's).
  const stageKeys = stageVideoKeys(
    onStage && !onStage.isLocal ? { identity: onStage.identity, showsScreen: onStage.screen !== null } : null,
    tiles.filter((p) => !p.isLocal).map((p) => p.identity),
  );
  useEffect(() => {
    const wanted = pip.pictures?.replaceStage ? new Set(pip.pictures.keys) : new Set([...stageKeys, ...(pip.pictures?.keys ?? [])]);
    subscriptions.apply(remoteVideoPublications(room), wanted);
  });
  const subscribedVideos = [...remoteVideoPublications(room)].filter(([, publication]) => publication.isSubscribed).length;
  const overflowHands = overflow.filter((p) => p.handRaisedAt !== null).length;
  const statusKey = outgoingStatus(phase.kind, remotes.length, call.outgoing, progress);
  useCallSound(ringbackSound, wantsRingback(statusKey, call.outgoing));
  const isModerator = admins.has(userId);

  const handBadge = (identity: string, isLocal: boolean, up: boolean) => {
    if (!up) return null;
    const name = displayName(identity, isLocal);
    if (isModerator) {
      return (
        <button
          type="button"
          className="call-hand"
          onClick={() => lowerHand(call.liveRoomId, identity).catch(() => toast.error('پایین آوردن دست ممکن نشد'))}
        >
          <Hand size={16} aria-hidden /> {isLocal ? 'پایین آوردن دست شما' : `پایین آوردن دست ${name}`}
        </button>
      );
    }
    return (
      <span className="call-hand" role="img" aria-label={isLocal ? 'شما دست بلند کرده‌اید' : `${name} دست بلند کرده است`}>
        <Hand size={16} aria-hidden />
      </span>
    );
  };

  const tileOf = (p: (typeof people)[number], variant: 'stage' | 'grid', index: number) => {
    const showScreen = variant === 'stage' && p.screen !== null;
    const video = (showScreen ? p.screen : p.camera)?.track ?? null;
    return (
      <ParticipantTile
        key={`${p.identity}:${variant}`}
        identity={p.identity}
        avatarUrl={directory.get(p.identity)?.avatarUrl ?? null}
        height={variant === 'stage' ? null : tileHeight}
        name={displayName(p.identity, p.isLocal)}
        speaking={p.speaking}
        microphoneMuted={p.microphoneMuted}
        video={video}
        screen={showScreen}
        local={p.isLocal}
        variant={variant}
        index={index}
        hand={handBadge(p.identity, p.isLocal, p.handRaisedAt !== null)}
        pinned={pinned === p.identity}
        onPin={() => setPinned((current) => (current === p.identity ? null : p.identity))}
      />
    );
  };

  const micPublication = room.localParticipant.getTrackPublication(Track.Source.Microphone);
  const microphoneOn = !!micPublication && !micPublication.isMuted;
  const toggleHand = () => void room.localParticipant.setAttributes({ hand: local.handRaisedAt !== null ? '' : String(Date.now()) });
  const pip = useCallPip(
    room,
    call.liveRoomId,
    miniViewModel({
      people,
      lastRemoteSpeaker: lastSpeaker.current,
      nameOf,
      title,
      status: statusKey && OUTGOING_STATUS_TEXTS[statusKey],
      microphoneEnabled: microphoneOn,
      cameraEnabled: local.camera !== null,
      isHandRaised: local.handRaisedAt !== null,
      emotes: reactions.map((r) => ({ id: r.id, emoji: r.emoji, name: displayName(r.identity, r.identity === local.identity) })),
    }),
    {
      setMicrophone: (on) =>
        void media.press('microphone', on).then(
          () => rememberMedia(store.activeCall, call.liveRoomId, 'microphone', on),
          () => toast.error('میکروفون در دسترس نیست'),
        ),
      setCamera: (on) =>
        void media.press('camera', on).then(
          () => rememberMedia(store.activeCall, call.liveRoomId, 'camera', on),
          () => toast.error('دوربین در دسترس نیست'),
        ),
      toggleHand,
      emote: send,
      leave: onLeave,
    },
  );
  return (
    <>
      {pip.card}
      <div className="call-backdrop" hidden={pip.open}>
        <section className="call-surface" role="dialog" aria-label={title}>
          <header className="call-header">
            <strong>{title}</strong>
            {statusKey && <span className="call-status text-shimmer">{OUTGOING_STATUS_TEXTS[statusKey]}</span>}
            <button type="button" className="btn call-pip-open" onClick={pip.openByHand}>
              نمایش تماس در پنجرهٔ شناور
            </button>
          </header>
          <div
            ref={measureArea}
            className={`call-stage-area ${onStage ? `with-stage strip-${strip.direction}` : 'grid'}`}
            data-video-subscriptions={subscribedVideos}
            style={{ gap: onStage ? strip.gap : grid.gap }}
          >
            {onStage && <div className="call-stage">{tileOf(onStage, 'stage', 0)}</div>}
            <div
              className="call-tiles"
              style={
                onStage
                  ? { gap: strip.gap, ['--tile-width' as string]: strip.tileWidth ? `${strip.tileWidth}px` : undefined, ['--tile-height' as string]: strip.tileHeight ? `${strip.tileHeight}px` : undefined }
                  : {
                      gap: grid.gap,
                      gridTemplateColumns: `repeat(${grid.columns}, ${grid.tileWidth ? `${grid.tileWidth}px` : 'minmax(0, 1fr)'})`,
                      ['--tile-height' as string]: grid.tileHeight ? `${grid.tileHeight}px` : undefined,
                    }
              }
            >
              {tiles.map((p, index) => tileOf(p, 'grid', index + 1))}
              {overflow.length > 0 && (
                <div className="call-tile overflow">
                  {`+${overflow.length}`}
                  {overflowHands > 0 && (
                    <>
                      {' · '}
                      <Hand size={14} aria-hidden />
                      {persianNumber(overflowHands)}
                      <span className="visually-hidden">{`${persianNumber(overflowHands)} دست بلند`}</span>
                    </>
                  )}
                </div>
              )}
            </div>
            <div className="call-reaction-layer" aria-hidden="true">
              {reactions.map((reaction) => (
                <div key={reaction.id} className="call-reaction" data-reaction={reaction.emoji}>
                  <span className="emoji">
                    <EmojiText text={reaction.emoji} size={40} />
                  </span>
                  <span className="who">{displayName(reaction.identity, reaction.identity === local.identity)}</span>
                  {burstParticles(reaction.id).map((particle, r) => (
                    <span
                      key={r}
                      className="particle"
                      style={{
                        fontSize: particle.size,
                        animationDelay: `${particle.delay}s`,
                        animationDuration: `${particle.duration}s`,
                        ['--x' as string]: `${particle.x}px`,
                        ['--y' as string]: `${particle.y}px`,
                        ['--r' as string]: `${particle.rotate}deg`,
                      }}
                    >
                      <EmojiText text={reaction.emoji} size={particle.size} />
                    </span>
                  ))}
                </div>
              ))}
            </div>
          </div>
          <div className="visually-hidden" aria-live="polite">
            {announcement}
          </div>
          <ControlBar
            room={room}
            microphoneOn={microphoneOn}
            cameraOn={local.camera !== null}
            sharing={local.screen !== null}
            someoneElseSharing={remotes.some((p) => p.screen !== null)}
            handRaised={local.handRaisedAt !== null}
            onToggleHand={toggleHand}
            onReact={send}
            onLeave={onLeave}
            switchMedia={(kind, on) => media.press(kind, on)}
            onMediaToggle={(kind, on) => rememberMedia(store.activeCall, call.liveRoomId, kind, on)}
            narrow={narrow}
            devices={<DevicePicker {...deviceChoice} />}
            deviceMenu={(close) => <DeviceMenuItems {...deviceChoice} onChosen={close} />}
          />
          <RemoteAudio room={room} />
        </section>
      </div>
    </>
  );
}
