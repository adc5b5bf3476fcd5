// Page side of bench/web/pip-frame-pump.mjs: four fake cameras, each playing in a video element,
// with or without the pop-out's frame pump encoding stills of them onto the relay channel.
import { type AttachableTrack, FramePump } from '../../web/calls/pip/frame-pump';
import type { MediaTrackEntry } from '../../web/calls/pip/mini-view-model';
import { frameKey, PIP_CHANNEL } from '../../web/calls/pip/protocol';

/** A camera track as the media library's Track offers it: attach to and detach from elements. */
function attachable(track: MediaStreamTrack): AttachableTrack {
  return {
    attach(element) {
      element.srcObject = new MediaStream([track]);
      return element;
    },
    detach(element) {
      element.srcObject = null;
      return element;
    },
  };
}

let cameras: MediaStreamTrack[] = [];
let players: HTMLVideoElement[] = [];
let pump: FramePump | null = null;
let channel: BroadcastChannel | null = null;
let stills = 0;
let bytes = 0;

export async function openCameras(count: number, width: number, height: number): Promise<void> {
  for (let i = 0; i < count; i += 1) {
    const stream = await navigator.mediaDevices.getUserMedia({ video: { width, height } });
    const track = stream.getVideoTracks()[0]!;
    cameras.push(track);
    // The call's own tiles keep playing every camera either way.
    const player = document.createElement('video');
    player.muted = true;
    player.autoplay = true;
    player.srcObject = new MediaStream([track]);
    document.body.append(player);
    players.push(player);
  }
  await Promise.all(players.map((p) => p.play()));
}

export function startPump(): void {
  channel = new BroadcastChannel(PIP_CHANNEL);
  pump = new FramePump((frame) => {
    stills += 1;
    bytes += frame.blob.size;
    channel!.postMessage({ kind: 'frame', liveRoomId: 'bench', ...frame });
  });
  const entries: MediaTrackEntry<AttachableTrack>[] = cameras.map((track, i) => ({
    key: frameKey(`p${i}`, 'camera'),
    identity: `p${i}`,
    source: 'camera',
    track: attachable(track),
    fit: 'cover',
    mirrored: false,
  }));
  pump.setTracks(entries);
}

export function counters(): { stills: number; bytes: number } {
  return { stills, bytes };
}

export function stopAll(): void {
  pump?.stop();
  channel?.close();
  for (const track of cameras) track.stop();
  for (const player of players) player.remove();
  cameras = [];
  players = [];
}

/** Milliseconds per step of one still, averaged over `runs`: drawing the scaled picture and encoding it. */
export async function stepCosts(runs: number): Promise<{ draw: number; encode: number }> {
  const video = players[0]!;
  const canvas = new OffscreenCanvas(480, 270);
  const context = canvas.getContext('2d')!;
  let draw = 0;
  let encode = 0;
  for (let i = 0; i < runs; i += 1) {
    const t0 = performance.now();
    context.drawImage(video, 0, 0, 480, 270);
    context.getImageData(0, 0, 1, 1);
    const t1 = performance.now();
    await canvas.convertToBlob({ type: 'image/webp', quality: 0.6 });
    const t2 = performance.now();
    draw += t1 - t0;
    encode += t2 - t1;
    await new Promise((r) => setTimeout(r, 50));
  }
  return { draw: draw / runs, encode: encode / runs };
}
