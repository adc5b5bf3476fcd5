import { EmojiText } from '../../core/emoji';
import { MicOff } from 'lucide-react';
import './mini-view.css';
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { ReactionPicker } from '../reaction-picker';
import { HAND_FOOTER_MIN_PX, miniHiddenCount, miniTilesShown, REACTIONS_FOOTER_MIN_PX, screenStripBeside } from './mini-layout';
import type { MiniFocus, PipActionName, PipState } from './protocol';
import { frameKey } from './protocol';
import type { MiniViewState } from './mini-view-model';
import { persianNumber } from '../../core/format/persian-number';

export type MiniAction = { action: Exclude<PipActionName, 'emote'> } | { action: 'emote'; emoji: string };

export interface MiniTileInfo {
  focus: MiniFocus;
  name: string;
  speaking: boolean;
  /** The frame key of the tile's picture, or null when it shows the avatar. */
  pictureKey: string | null;
}

/** Draws a tile's picture (a relayed still or live video); null falls back to the avatar. */
export type PictureRenderer = (key: string, tile: MiniTileInfo) => ReactNode | null;

function useElementSize<T extends HTMLElement>() {
  const ref = useRef<T>(null);
  const [size, setSize] = useState({ width: 0, height: 0 });
  useEffect(() => {
    const element = ref.current;
    if (!element || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(([entry]) => {
      if (entry) setSize({ width: entry.contentRect.width, height: entry.contentRect.height });
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  return { ref, size };
}

export function miniTiles(state: MiniViewState): MiniTileInfo[] {
  const focusKey = state.focus.kind === 'avatar' ? null : frameKey(state.focus.identity, state.focus.kind === 'screen' ? 'screen' : 'camera');
  return [
    { focus: state.focus, name: state.focusName, speaking: state.speaking, pictureKey: focusKey },
    ...state.participants.map((p) => ({
      focus: p.focus,
      name: p.focusName,
      speaking: p.speaking,
      pictureKey: p.focus.kind === 'camera' && !p.videoMuted ? frameKey(p.focus.identity, 'camera') : null,
    })),
  ];
}

function MiniTile({ tile, picture, presenting }: { tile: MiniTileInfo; picture: ReactNode | null; presenting: boolean }) {
  return (
    <figure className={`call-mini-tile ${tile.speaking ? 'speaking' : ''}`} aria-label={tile.name} data-kind={tile.focus.kind}>
      {picture ?? (
        <span className="call-avatar" aria-hidden="true">
          {tile.name.slice(0, 1)}
        </span>
      )}
      <figcaption className="call-tile-name">
        {tile.name}
        {tile.focus.microphoneMuted && (
          <span className="call-muted-mark" role="img" aria-label="میکروفون خاموش" title="میکروفون خاموش">
            <MicOff size={14} aria-hidden />
          </span>
        )}
      </figcaption>
      {presenting && <span className="call-mini-presenting">در حال اشتراک صفحه</span>}
    </figure>
  );
}

interface MiniViewProps {
  state: MiniViewState | PipState;
  renderPicture: PictureRenderer;
  onAction(action: MiniAction): void;
  /** Props for the header, which drags the window or the card. */
  headerProps?: React.HTMLAttributes<HTMLElement>;
  children?: ReactNode;
}

/** The call's mini view: header, up to four tiles with reactions over them, and the essential controls. */
export function MiniView({ state, renderPicture, onAction, headerProps, children }: MiniViewProps) {
  const media = useElementSize<HTMLDivElement>();
  const footer = useElementSize<HTMLDivElement>();
  const all = miniTiles(state);
  const shown = miniTilesShown(media.size.width, media.size.height);
  const tiles = all.slice(0, shown);
  const hidden = miniHiddenCount(state.overflow, shown);
  const screenLayout = state.focus.kind === 'screen' && tiles.length > 1;
  const beside = screenStripBeside(media.size.width, media.size.height);
  const footerWidth = footer.size.width;

  const tileNode = (tile: MiniTileInfo, index: number) => (
    <MiniTile
      key={`${tile.focus.identity}:${tile.focus.kind}`}
      tile={tile}
      picture={tile.pictureKey ? renderPicture(tile.pictureKey, tile) : null}
      presenting={index === 0 && state.presenting}
    />
  );

  return (
    <section className="call-mini" aria-label="تماس در حال انجام">
      <header className="call-mini-header" {...headerProps}>
        <div className="call-mini-title">
          <strong>{state.title}</strong>
          {state.status && <span className="call-status text-shimmer">{state.status}</span>}
        </div>
        <button type="button" className="btn" onClick={() => onAction({ action: 'expand' })}>
          بازگشت به تماس
        </button>
      </header>
      <div ref={media.ref} className={`call-mini-media ${screenLayout ? (beside ? 'screen beside' : 'screen below') : 'grid'}`} data-tiles={tiles.length}>
        {screenLayout ? (
          <>
            <div className="call-mini-main">{tileNode(tiles[0]!, 0)}</div>
            <div className="call-mini-strip">{tiles.slice(1).map((tile, i) => tileNode(tile, i + 1))}</div>
          </>
        ) : (
          tiles.map(tileNode)
        )}
        {hidden > 0 && <span className="call-mini-more">{`${persianNumber(hidden)} نفر دیگر در تماس`}</span>}
        <div className="call-reaction-layer" aria-hidden="true">
          {state.emotes.map((emote) => (
            <div key={emote.id} className="call-reaction" data-reaction={emote.emoji}>
              <span className="emoji">
                <EmojiText text={emote.emoji} size={32} />
              </span>
              <span className="who">{emote.name}</span>
            </div>
          ))}
        </div>
      </div>
      <div ref={footer.ref} className="call-mini-footer" role="toolbar" aria-label="کنترل‌های تماس">
        <button type="button" className={`btn ${state.microphoneEnabled ? '' : 'off'}`} onClick={() => onAction({ action: 'toggle-microphone' })}>
          {state.microphoneEnabled ? 'بی‌صدا کردن میکروفون' : 'روشن کردن میکروفون'}
        </button>
        <button type="button" className={`btn ${state.cameraEnabled ? '' : 'off'}`} onClick={() => onAction({ action: 'toggle-camera' })}>
          {state.cameraEnabled ? 'خاموش کردن دوربین' : 'روشن کردن دوربین'}
        </button>
        {footerWidth >= HAND_FOOTER_MIN_PX && (
          <button type="button" className="btn" aria-pressed={state.isHandRaised} onClick={() => onAction({ action: 'toggle-hand' })}>
            {state.isHandRaised ? 'پایین آوردن دست' : 'بلند کردن دست'}
          </button>
        )}
        {footerWidth >= REACTIONS_FOOTER_MIN_PX && <ReactionPicker onReact={(emoji) => onAction({ action: 'emote', emoji })} />}
        <button type="button" className="btn danger" onClick={() => onAction({ action: 'leave' })}>
          خروج از تماس
        </button>
      </div>
      {children}
    </section>
  );
}
