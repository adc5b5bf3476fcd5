import type { PreparedMeta } from './model';

/** Recording formats in order of preference; the platform default when none is supported. */
export const VOICE_FORMATS = ['audio/webm;codecs=opus', 'audio/ogg;codecs=opus', 'audio/mp4'] as const;
export const WAVEFORM_SEGMENTS = 64;
export const METER_LEVELS = 32;

export function pickRecordingFormat(isSupported: (type: string) => boolean): string {
  return VOICE_FORMATS.find((type) => isSupported(type)) ?? '';
}

export function voiceFileName(mimeType: string, epochMs: number): string {
  const type = mimeType.toLowerCase();
  const extension = type.includes('ogg') ? 'ogg' : type.includes('mp4') ? 'm4a' : 'webm';
  return `voice-${epochMs}.${extension}`;
}

/** 64 equal segments of the samples, each its peak absolute level × 255, as Base64 bytes. */
export function waveformOf(samples: Float32Array): string {
  const bytes = new Uint8Array(WAVEFORM_SEGMENTS);
  const size = samples.length / WAVEFORM_SEGMENTS;
  for (let segment = 0; segment < WAVEFORM_SEGMENTS; segment += 1) {
    let peak = 0;
    const end = Math.floor((segment + 1) * size);
    for (let i = Math.floor(segment * size); i < end; i += 1) peak = Math.max(peak, Math.abs(samples[i]!));
    bytes[segment] = Math.round(Math.min(1, peak) * 255);
  }
  return btoa(String.fromCharCode(...bytes));
}

/** "mm:ss" of the recording so far. */
export function recordingClock(seconds: number): string {
  const whole = Math.max(0, Math.floor(seconds));
  return `${String(Math.floor(whole / 60)).padStart(2, '0')}:${String(whole % 60).padStart(2, '0')}`;
}

/**
 * The voice note's file and metadata: the waveform and duration from the decoded sound, or an
 * empty waveform and the timer's whole seconds when it cannot be decoded.
 */
export async function buildVoiceNote(
  blob: Blob,
  mimeType: string,
  timerSeconds: number,
  epochMs: number,
  decode: (bytes: ArrayBuffer) => Promise<{ duration: number; getChannelData(channel: number): Float32Array }>,
): Promise<{ file: File; meta: PreparedMeta }> {
  const file = new File([blob], voiceFileName(mimeType, epochMs), { type: mimeType || blob.type || 'audio/webm' });
  let waveform = '';
  let durationMs = Math.floor(timerSeconds) * 1000;
  try {
    const audio = await decode(await blob.arrayBuffer());
    waveform = waveformOf(audio.getChannelData(0));
    durationMs = Math.round(audio.duration * 1000);
  } catch {
    // Kept as measured by the timer.
  }
  return { file, meta: { category: 'voice', originalSizeBytes: file.size, compressed: false, waveform, durationMs } };
}

interface DecodingContext {
  decodeAudioData(bytes: ArrayBuffer): Promise<AudioBuffer>;
  close(): Promise<void>;
}

/**
 * Decodes a recording with an audio context of its own that is closed again, whether the
 * decoding worked or not: each open context holds on to the sound device.
 */
export async function decodeRecording(bytes: ArrayBuffer, makeContext: () => DecodingContext = () => new AudioContext()): Promise<AudioBuffer> {
  const context = makeContext();
  try {
    return await context.decodeAudioData(bytes);
  } finally {
    await context.close().catch(() => {});
  }
}
