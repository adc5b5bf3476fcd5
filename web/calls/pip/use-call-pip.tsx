import type { Room, Track } from 'livekit-client';
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { isDesktopEnvironment } from '../../core/host/host-bridge';
import { readThemeChoice, resolveTheme } from '../../core/shell/theme';
import { DockedCard } from './docked-card';
import { DocumentPipView, DOCUMENT_PIP_SIZE, documentPip, dressPipWindow, useCallMediaSession } from './document-pip';
import { FramePump, canPumpFrames, type AttachableTrack } from './frame-pump';
import type { MiniAction } from './mini-view';
import type { MiniViewModel } from './mini-view-model';
import { bringMainForward, hidePopOut, hostPopOutDeps, popOutEnsurer, readMainFlags } from './pop-out-window';
import { expectedFrameKeys, frameKey, RELAYED_PARTICIPANT_CAMERAS } from './protocol';
import { RelayChannel, openBroadcastChannel } from './relay-channel';
import { RelayController } from './relay-controller';

export type PipSurface = 'relay-window' | 'document-pip' | 'none';

/** Chosen once per call view: the desktop's relay window, else the browser's docked card. */
export function pipSurface(): PipSurface {
  if (isDesktopEnvironment()) return 'relay-window';
  // A browser with document picture-in-picture gets a window of its own; elsewhere the docked card stands in.
  return documentPip() ? 'document-pip' : 'none';
}

export interface PipCallbacks {
  setMicrophone(enabled: boolean): void;
  setCamera(enabled: boolean): void;
  toggleHand(): void;
  emote(emoji: string): void;
  leave(): void;
}

export interface CallPip {
  surface: PipSurface;
  /** The pop-out shows (the call dialog is then hidden). */
  open: boolean;
  /** "نمایش تماس در پنجرهٔ شناور". */
  openByHand(): void;
  /** The browser's docked card, when it shows. */
  card: ReactNode;
  /**
   * The remote pictures the pop-out needs while it shows: the docked card's replace the stage's
   * (the call dialog is hidden), the relay window's come on top of them. Null while closed.
   */
  pictures: { keys: ReadonlySet<string>; replaceStage: boolean } | null;
}

function runAction(action: MiniAction, model: MiniViewModel<Track>, callbacks: PipCallbacks, expand: () => void): void {
  switch (action.action) {
    case 'toggle-microphone':
      return callbacks.setMicrophone(!model.state.microphoneEnabled);
    case 'toggle-camera':
      return callbacks.setCamera(!model.state.cameraEnabled);
    case 'toggle-hand':
      return callbacks.toggleHand();
    case 'emote':
      return callbacks.emote(action.emoji);
    case 'leave':
      return callbacks.leave();
    case 'expand':
      return expand();
  }
}

/** The call pop-out of the main window: the desktop relay window, a browser's picture-in-picture window, or the docked card. */
export function useCallPip(room: Room, liveRoomId: string, model: MiniViewModel<Track>, callbacks: PipCallbacks): CallPip {
  const [surface] = useState(pipSurface);
  const [open, setOpen] = useState(false);
  const [cardOpen, setCardOpen] = useState(false);
  const [pipWindow, setPipWindow] = useState<Window | null>(null);
  const latest = useRef({ model, callbacks });
  latest.current = { model, callbacks };
  const channel = useRef<RelayChannel | null>(null);
  const [pump] = useState(() => new FramePump((frame) => channel.current?.postFrame(frame)));
  const [controller, setController] = useState<RelayController | null>(null);

  useEffect(() => {
    if (surface !== 'relay-window') return;
    const ensure = popOutEnsurer(hostPopOutDeps);
    const theme = () => resolveTheme(readThemeChoice());
    const closeChannel = () => {
      pump.stop();
      if (channel.current) channel.current.close();
      else new RelayChannel(openBroadcastChannel(), liveRoomId, () => {}).close();
      channel.current = null;
    };
    const relay: RelayController = new RelayController({
      readMainFlags,
      async showState() {
        if (!(await ensure())) return false;
        channel.current ??= new RelayChannel(openBroadcastChannel(), liveRoomId, (action) =>
          runAction(action, latest.current.model, latest.current.callbacks, () => void relay.expand()),
        );
        channel.current.postState({ ...latest.current.model.state, theme: theme() }, true);
        return true;
      },
      async end() {
        closeChannel();
        await hidePopOut();
      },
      bringMainForward,
      onOpenChange: setOpen,
      setInterval(run, ms) {
        const timer = setInterval(run, ms);
        return () => clearInterval(timer);
      },
    });
    setController(relay);
    relay.start();
    return () => relay.stop();
  }, [surface, liveRoomId, pump]);

  // While open: every change of the mini view is posted (identical ones are skipped), and the pictures are pumped.
  const stateText = JSON.stringify(model.state);
  useEffect(() => {
    if (!open || !channel.current) return;
    channel.current.postState({ ...latest.current.model.state, theme: resolveTheme(readThemeChoice()) });
  }, [open, stateText]);
  useEffect(() => {
    if (open && canPumpFrames()) pump.setTracks(model.mediaTracks as MediaTrackList);
    else pump.stop();
  }, [open, model.mediaTracks, pump]);
  useEffect(() => () => pump.stop(), [pump]);

  // The picture-in-picture window; when it cannot open, the docked card shows instead.
  const openPipWindow = useCallback(async () => {
    const api = surface === 'document-pip' ? documentPip() : null;
    if (!api) return setCardOpen(true);
    try {
      const target = await api.requestWindow(DOCUMENT_PIP_SIZE);
      dressPipWindow(target);
      // Closed from outside (or by the call's end): the pop-out is over.
      target.addEventListener('pagehide', () => setPipWindow((current) => (current === target ? null : current)), { once: true });
      setPipWindow(target);
    } catch {
      setCardOpen(true);
    }
  }, [surface]);
  useEffect(() => () => pipWindow?.close(), [pipWindow]);
  useCallMediaSession(surface === 'document-pip', openPipWindow);

  // In a browser the pop-out also opens by itself when the page becomes hidden.
  useEffect(() => {
    if (surface === 'relay-window') return;
    const onVisibility = () => {
      if (document.visibilityState === 'hidden') void openPipWindow();
    };
    document.addEventListener('visibilitychange', onVisibility);
    return () => document.removeEventListener('visibilitychange', onVisibility);
  }, [surface, openPipWindow]);

  // The docked card keeps only its own pictures subscribed.
  const { focus, participants } = model.state;
  const dockedKeys = cardOpen || pipWindow
    ? [
        frameKey(focus.identity, 'camera'),
        frameKey(focus.identity, 'screen'),
        ...participants.slice(0, RELAYED_PARTICIPANT_CAMERAS).map((p) => frameKey(p.focus.identity, 'camera')),
      ].join(',')
    : null;
  const dockedPictures = useMemo(() => (dockedKeys === null ? null : { keys: new Set(dockedKeys.split(',')), replaceStage: true }), [dockedKeys]);
  const relayKeys = surface === 'relay-window' && open ? [...expectedFrameKeys(model.state)].sort().join(',') : null;
  const relayPictures = useMemo(() => (relayKeys === null ? null : { keys: new Set(relayKeys ? relayKeys.split(',') : []), replaceStage: false }), [relayKeys]);

  if (surface === 'relay-window') {
    return { surface, open, openByHand: () => void controller?.openByHand(), card: null, pictures: relayPictures };
  }
  const act = (action: MiniAction) =>
    runAction(action, latest.current.model, latest.current.callbacks, () => {
      setCardOpen(false);
      pipWindow?.close();
      setPipWindow(null);
    });
  const card = pipWindow ? (
    <DocumentPipView target={pipWindow} state={model.state} tracks={model.mediaTracks} onAction={act} />
  ) : cardOpen ? (
    <DockedCard state={model.state} tracks={model.mediaTracks} onAction={act} />
  ) : null;
  return { surface, open: cardOpen || pipWindow !== null, openByHand: () => void openPipWindow(), card, pictures: dockedPictures };
}

type MediaTrackList = Parameters<FramePump['setTracks']>[0];
export type { AttachableTrack };
