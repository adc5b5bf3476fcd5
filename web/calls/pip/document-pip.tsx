import type { Track } from 'livekit-client';
import { useEffect } from 'react';
import { createPortal } from 'react-dom';
import { VideoView } from '../participant-tile';
import { MiniView, type MiniAction } from './mini-view';
import type { MediaTrackEntry, MiniViewState } from './mini-view-model';

export const DOCUMENT_PIP_SIZE = { width: 320, height: 260 } as const;

interface DocumentPictureInPicture {
  requestWindow(options: { width: number; height: number }): Promise<Window>;
}

export function documentPip(): DocumentPictureInPicture | null {
  if (typeof window === 'undefined') return null;
  return (window as unknown as { documentPictureInPicture?: DocumentPictureInPicture }).documentPictureInPicture ?? null;
}

/**
 * Gives the picture-in-picture window the page's look: a base style in the stage's colours, copies
 * of the page's style sheets, and its language, direction and dark theme.
 */
export function dressPipWindow(target: Window, source: Document = document): void {
  const doc = target.document;
  const base = doc.createElement('style');
  base.textContent =
    'html,body{height:100%;margin:0;overflow:hidden;color-scheme:dark;}' +
    'body{background:var(--call-stage-bg, oklch(0.129 0.042 264.695));color:var(--call-stage-text, oklch(0.984 0.003 247.858));}';
  doc.head.append(base);
  for (const sheet of source.adoptedStyleSheets ?? []) {
    try {
      const copy = new (target as unknown as { CSSStyleSheet: typeof CSSStyleSheet }).CSSStyleSheet();
      copy.replaceSync([...sheet.cssRules].map((rule) => rule.cssText).join('\n'));
      doc.adoptedStyleSheets = [...doc.adoptedStyleSheets, copy];
    } catch {
      // A sheet that cannot be read stays behind.
    }
  }
  for (const style of source.querySelectorAll('style')) {
    const copy = doc.createElement('style');
    copy.textContent = style.textContent || [...(style.sheet?.cssRules ?? [])].map((rule) => rule.cssText).join('\n');
    doc.head.append(copy);
  }
  for (const link of source.querySelectorAll<HTMLLinkElement>('link[rel="stylesheet"]')) {
    const copy = doc.createElement('link');
    copy.rel = 'stylesheet';
    copy.href = link.href;
    if (link.media) copy.media = link.media;
    if (link.crossOrigin !== null) copy.crossOrigin = link.crossOrigin;
    doc.head.append(copy);
  }
  doc.documentElement.lang = source.documentElement.lang;
  doc.documentElement.dir = source.documentElement.dir || 'rtl';
  if (source.documentElement.classList.contains('dark')) doc.documentElement.classList.add('dark');
}

/**
 * While a call runs in a browser that offers document picture-in-picture, the platform's own
 * picture-in-picture (leaving the tab) opens the call's window through the media session, whose
 * playback reads "playing"; both are put back as they were when the call ends.
 */
export function useCallMediaSession(enabled: boolean, open: () => void): void {
  useEffect(() => {
    const session = typeof navigator !== 'undefined' ? navigator.mediaSession : undefined;
    if (!enabled || !session) return;
    const previous = session.playbackState;
    session.playbackState = 'playing';
    try {
      session.setActionHandler('enterpictureinpicture' as MediaSessionAction, open);
    } catch {
      // This browser has no such action; the window still opens by hand.
    }
    return () => {
      try {
        session.setActionHandler('enterpictureinpicture' as MediaSessionAction, null);
      } catch {
        // As above.
      }
      session.playbackState = previous;
    };
  }, [enabled, open]);
}

/** The mini view rendered straight into the picture-in-picture window (no relay of stills). */
export function DocumentPipView({
  target,
  state,
  tracks,
  onAction,
}: {
  target: Window;
  state: MiniViewState;
  tracks: readonly MediaTrackEntry<Track>[];
  onAction(action: MiniAction): void;
}) {
  const byKey = new Map(tracks.map((t) => [t.key, t]));
  return createPortal(
    <div className="call-document-pip" dir="rtl">
      <MiniView
        state={state}
        onAction={onAction}
        renderPicture={(key) => {
          const entry = byKey.get(key);
          return entry ? <VideoView track={entry.track} mirrored={entry.mirrored} fit={entry.fit} /> : null;
        }}
      />
    </div>,
    target.document.body,
  );
}
