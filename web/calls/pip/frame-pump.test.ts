import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred } from '../testing-fakes';
import { type AttachableTrack, FramePump } from './frame-pump';
import type { MediaTrackEntry } from './mini-view-model';

/** An off-screen canvas whose encodes finish when the test says so. */
class FakeCanvas {
  static made: FakeCanvas[] = [];
  static encodes: { canvas: FakeCanvas; options: unknown; done: ReturnType<typeof deferred<Blob>> }[] = [];
  constructor(
    readonly width: number,
    readonly height: number,
  ) {
    FakeCanvas.made.push(this);
  }
  getContext() {
    return { drawImage: () => {} };
  }
  convertToBlob(options: unknown) {
    const done = deferred<Blob>();
    FakeCanvas.encodes.push({ canvas: this, options, done });
    return done.promise;
  }
}

/** A camera whose video element reports `size` once attached. */
function camera(size: { width: number; height: number }) {
  const attached: HTMLMediaElement[] = [];
  const detached: HTMLMediaElement[] = [];
  const track: AttachableTrack = {
    attach(element) {
      Object.defineProperty(element, 'videoWidth', { configurable: true, get: () => size.width });
      Object.defineProperty(element, 'videoHeight', { configurable: true, get: () => size.height });
      attached.push(element);
      return element;
    },
    detach(element) {
      detached.push(element);
      return element;
    },
  };
  return { track, attached, detached };
}

const entry = (identity: string, track: AttachableTrack): MediaTrackEntry<AttachableTrack> => ({
  key: `${identity}:camera`,
  identity,
  source: 'camera',
  track,
  fit: 'cover',
  mirrored: false,
});

let now = 0;
beforeEach(() => {
  vi.useFakeTimers();
  vi.stubGlobal('OffscreenCanvas', FakeCanvas);
  FakeCanvas.made = [];
  FakeCanvas.encodes = [];
  now = 0;
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

function rig() {
  const frames: { identity: string; blob: Blob }[] = [];
  const pump = new FramePump((frame) => frames.push({ identity: frame.identity, blob: frame.blob }), () => now);
  const step = async (ms: number) => {
    now += ms;
    await vi.advanceTimersByTimeAsync(ms);
  };
  const finishEncodes = async () => {
    for (const e of FakeCanvas.encodes.splice(0)) e.done.resolve(new Blob(['still'], { type: 'image/webp' }));
    await vi.advanceTimersByTimeAsync(0);
  };
  return { pump, frames, step, finishEncodes };
}

describe('the frame pump', () => {
  it('encodes a downscaled WebP still of each track once per interval (100 ms × tracks)', async () => {
    const { pump, frames, step, finishEncodes } = rig();
    const a = camera({ width: 1280, height: 720 });
    const b = camera({ width: 640, height: 360 });
    pump.setTracks([entry('a', a.track), entry('b', b.track)]);
    await step(200);
    expect(FakeCanvas.encodes.map((e) => [e.canvas.width, e.canvas.height, e.options])).toEqual([
      [480, 270, { type: 'image/webp', quality: 0.6 }],
      [480, 270, { type: 'image/webp', quality: 0.6 }],
    ]);
    await finishEncodes();
    await step(100);
    expect(FakeCanvas.encodes).toHaveLength(0);
    await step(100);
    await finishEncodes();
    expect(frames.map((f) => f.identity)).toEqual(['a', 'b', 'a', 'b']);
    pump.stop();
  });

  it('starts no encode of a track while its previous one is under way', async () => {
    const { pump, step } = rig();
    pump.setTracks([entry('a', camera({ width: 320, height: 180 }).track)]);
    await step(100);
    await step(100);
    await step(100);
    expect(FakeCanvas.encodes).toHaveLength(1);
    pump.stop();
  });

  it('skips a picture without size', async () => {
    const { pump, step } = rig();
    pump.setTracks([entry('a', camera({ width: 0, height: 0 }).track)]);
    await step(500);
    expect(FakeCanvas.encodes).toHaveLength(0);
    pump.stop();
  });

  it("stops a track's pump when its still cannot be encoded, and empties its element", async () => {
    const { pump, frames, step } = rig();
    const a = camera({ width: 1280, height: 720 });
    pump.setTracks([entry('a', a.track)]);
    await step(100);
    FakeCanvas.encodes.splice(0)[0]!.done.reject(new Error('encoder gone'));
    await step(500);
    expect(FakeCanvas.encodes).toHaveLength(0);
    expect(frames).toEqual([]);
    expect(a.detached).toEqual(a.attached);
    expect(document.querySelectorAll('video[data-frame-pump]')).toHaveLength(0);
  });

  it('keeps its pumps for the same track set and restarts them for a new one', async () => {
    const { pump } = rig();
    const a = camera({ width: 1280, height: 720 });
    const b = camera({ width: 1280, height: 720 });
    pump.setTracks([entry('a', a.track)]);
    pump.setTracks([entry('a', a.track)]);
    expect(a.attached).toHaveLength(1);
    pump.setTracks([entry('a', a.track), entry('b', b.track)]);
    expect([a.attached.length, a.detached.length, b.attached.length]).toEqual([2, 1, 1]);
    pump.stop();
    expect([a.detached.length, b.detached.length]).toEqual([2, 1]);
  });

  it('drops a still that finishes after the pump stopped', async () => {
    const { pump, frames, step, finishEncodes } = rig();
    pump.setTracks([entry('a', camera({ width: 1280, height: 720 }).track)]);
    await step(100);
    pump.stop();
    await finishEncodes();
    expect(frames).toEqual([]);
  });
});
