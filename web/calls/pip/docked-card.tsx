import type { Track } from 'livekit-client';
import { useEffect, useRef, useState } from 'react';
import { VideoView } from '../participant-tile';
import { clampOffset, keyResize, resizedCard, type Box } from './card-geometry';
import { MiniView, type MiniAction } from './mini-view';
import type { MediaTrackEntry, MiniViewState } from './mini-view-model';

interface DockedCardProps {
  state: MiniViewState;
  tracks: readonly MediaTrackEntry<Track>[];
  onAction(action: MiniAction): void;
}

const viewport = () => ({ width: window.innerWidth, height: window.innerHeight });
const isRtl = () => getComputedStyle(document.documentElement).direction === 'rtl';

/** The mini view as a card docked at the page's bottom end: dragged by its header, resized from its corner. */
export function DockedCard({ state, tracks, onAction }: DockedCardProps) {
  const ref = useRef<HTMLDivElement>(null);
  const [offset, setOffset] = useState({ x: 0, y: 0 });
  const [size, setSize] = useState<{ width: number; height: number } | null>(null);
  const offsetRef = useRef(offset);
  offsetRef.current = offset;

  // The card's place without the drag offset.
  const baseBox = (): Box | null => {
    const rect = ref.current?.getBoundingClientRect();
    if (!rect) return null;
    return { left: rect.left - offsetRef.current.x, top: rect.top - offsetRef.current.y, width: rect.width, height: rect.height };
  };

  useEffect(() => {
    const onResize = () => {
      const box = baseBox();
      if (box) setOffset((current) => clampOffset(current, box, viewport()));
    };
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, []);

  const onHeaderDown = (event: React.PointerEvent<HTMLElement>) => {
    if (event.button !== 0 || (event.target as Element).closest('button')) return;
    const box = baseBox();
    if (!box) return;
    const start = { x: event.clientX - offsetRef.current.x, y: event.clientY - offsetRef.current.y };
    const move = (e: PointerEvent) => setOffset(clampOffset({ x: e.clientX - start.x, y: e.clientY - start.y }, box, viewport()));
    const up = () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
  };

  const resizeBy = (delta: { grow: number; down: number }, from: Box) => setSize(resizedCard(from, delta, viewport(), isRtl()));

  const onHandleDown = (event: React.PointerEvent<HTMLButtonElement>) => {
    const rect = ref.current?.getBoundingClientRect();
    if (!rect) return;
    event.preventDefault();
    const from: Box = { left: rect.left, top: rect.top, width: rect.width, height: rect.height };
    const rtl = isRtl();
    const move = (e: PointerEvent) => resizeBy({ grow: (rtl ? -1 : 1) * (e.clientX - event.clientX), down: e.clientY - event.clientY }, from);
    const up = () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
  };

  const onHandleKey = (event: React.KeyboardEvent<HTMLButtonElement>) => {
    const delta = keyResize(event.key, event.shiftKey, isRtl());
    const rect = ref.current?.getBoundingClientRect();
    if (!delta || !rect) return;
    event.preventDefault();
    resizeBy(delta, { left: rect.left, top: rect.top, width: rect.width, height: rect.height });
  };

  const byKey = new Map(tracks.map((t) => [t.key, t]));
  return (
    <div ref={ref} className="call-docked" style={{ transform: `translate(${offset.x}px, ${offset.y}px)`, ...(size ?? {}) }}>
      <MiniView
        state={state}
        onAction={onAction}
        headerProps={{ onPointerDown: onHeaderDown }}
        renderPicture={(key) => {
          const entry = byKey.get(key);
          return entry ? <VideoView track={entry.track} mirrored={entry.mirrored} fit={entry.fit} /> : null;
        }}
      >
        <button
          type="button"
          className="call-docked-resize"
          aria-label="تغییر اندازه تماس"
          title="برای تغییر اندازه بکشید"
          onPointerDown={onHandleDown}
          onKeyDown={onHandleKey}
        />
      </MiniView>
    </div>
  );
}
