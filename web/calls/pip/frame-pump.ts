import type { MediaTrackEntry } from './mini-view-model';
import type { PipFrame } from './protocol';

export const MAX_STILL_SIDE = 480;
export const STILL_QUALITY = 0.6;
export const STILL_TYPE = 'image/webp';
/** About ten stills a second shared by every relayed picture. */
export const PUMP_STEP_MS = 100;

/** The still's size for a picture: longer side at most 480 px, never enlarged, each side at least 1 px. Null without a size. */
export function stillSize(width: number, height: number): { width: number; height: number } | null {
  if (!(width > 0) || !(height > 0)) return null;
  const scale = Math.min(1, MAX_STILL_SIDE / Math.max(width, height));
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

export function pumpInterval(trackCount: number): number {
  return PUMP_STEP_MS * Math.max(1, trackCount);
}

/** What a track must offer: attaching to a video element and detaching again (livekit's Track does). */
export interface AttachableTrack {
  attach(element: HTMLMediaElement): HTMLMediaElement;
  detach(element: HTMLMediaElement): HTMLMediaElement;
}

export type FrameSink = (frame: Omit<PipFrame, 'kind' | 'liveRoomId'>) => void;

export function canPumpFrames(): boolean {
  return typeof OffscreenCanvas !== 'undefined' && typeof OffscreenCanvas.prototype.convertToBlob === 'function';
}

const PUMP_VIDEO_STYLE: Partial<CSSStyleDeclaration> = {
  position: 'fixed',
  left: '0',
  bottom: '0',
  width: '480px',
  height: '270px',
  opacity: '0',
  pointerEvents: 'none',
  zIndex: '-1',
};

/** One track's pump: a hidden video element, a still on each new frame once the interval has passed. */
class TrackPump {
  readonly #video: HTMLVideoElement;
  #canvas: OffscreenCanvas | null = null;
  #encoding = false;
  #last = -Infinity;
  #stopped = false;
  #frameHandle: number | null = null;
  #timer: ReturnType<typeof setInterval> | null = null;

  constructor(
    readonly entry: MediaTrackEntry<AttachableTrack>,
    readonly interval: number,
    readonly sink: FrameSink,
    readonly now: () => number,
  ) {
    const video = document.createElement('video');
    video.muted = true;
    video.playsInline = true;
    video.autoplay = true;
    // In the layout but unseen: the media library keeps sending a video only while some element
    // showing it is in the viewport, and the call dialog is hidden while the pop-out shows.
    video.setAttribute('aria-hidden', 'true');
    video.dataset.framePump = entry.key;
    Object.assign(video.style, PUMP_VIDEO_STYLE);
    document.body.append(video);
    this.#video = video;
    entry.track.attach(video);
    void video.play?.()?.catch(() => undefined);
    const frames = typeof video.requestVideoFrameCallback === 'function';
    if (frames) this.#nextFrame();
    // A hidden page gets no frame callbacks: a timer of the interval stands in.
    this.#timer = setInterval(() => {
      if (!frames || document.visibilityState === 'hidden') this.#tick();
    }, interval);
  }

  #nextFrame(): void {
    if (this.#stopped) return;
    this.#frameHandle = this.#video.requestVideoFrameCallback(() => {
      this.#tick();
      this.#nextFrame();
    });
  }

  #tick(): void {
    if (this.#stopped || this.#encoding) return;
    const now = this.now();
    if (now - this.#last < this.interval) return;
    const size = stillSize(this.#video.videoWidth, this.#video.videoHeight);
    if (!size) return;
    this.#last = now;
    if (!this.#canvas || this.#canvas.width !== size.width || this.#canvas.height !== size.height) {
      this.#canvas = new OffscreenCanvas(size.width, size.height);
    }
    const context = this.#canvas.getContext('2d');
    if (!context) return this.stop();
    context.drawImage(this.#video, 0, 0, size.width, size.height);
    this.#encoding = true;
    this.#canvas
      .convertToBlob({ type: STILL_TYPE, quality: STILL_QUALITY })
      .then((blob) => {
        if (this.#stopped) return;
        const { identity, source, fit, mirrored } = this.entry;
        this.sink({ blob, identity, source, fit, mirrored });
      })
      .catch(() => this.stop())
      .finally(() => (this.#encoding = false));
  }

  stop(): void {
    if (this.#stopped) return;
    this.#stopped = true;
    if (this.#frameHandle !== null) this.#video.cancelVideoFrameCallback(this.#frameHandle);
    if (this.#timer !== null) clearInterval(this.#timer);
    this.entry.track.detach(this.#video);
    this.#video.srcObject = null;
    this.#video.removeAttribute('src');
    this.#video.load?.();
    this.#video.remove();
  }
}

/**
 * Relays stills of the pop-out's pictures: one pump per track, each at 100 ms × the number of
 * tracks. A new track set stops every pump and starts afresh.
 */
export class FramePump {
  #pumps: TrackPump[] = [];
  #key = '';

  constructor(
    readonly sink: FrameSink,
    readonly now: () => number = () => performance.now(),
  ) {}

  setTracks(tracks: readonly MediaTrackEntry<AttachableTrack>[]): void {
    const key = tracks.map((t) => `${t.key}|${t.fit}|${t.mirrored}`).join(',');
    const same = key === this.#key && tracks.every((t, i) => this.#pumps[i]?.entry.track === t.track);
    if (same) return;
    this.stop();
    this.#key = key;
    const interval = pumpInterval(tracks.length);
    this.#pumps = tracks.map((entry) => new TrackPump(entry, interval, this.sink, this.now));
  }

  stop(): void {
    for (const pump of this.#pumps) pump.stop();
    this.#pumps = [];
    this.#key = '';
  }
}
