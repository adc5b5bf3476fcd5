import { describe, expect, it, vi } from 'vitest';
import { buildVoiceNote, decodeRecording, pickRecordingFormat, recordingClock, voiceFileName, waveformOf } from './voice-note';

describe('voice notes', () => {
  it.each([
    { supported: ['audio/webm;codecs=opus', 'audio/mp4'], format: 'audio/webm;codecs=opus' },
    { supported: ['audio/ogg;codecs=opus', 'audio/mp4'], format: 'audio/ogg;codecs=opus' },
    { supported: ['audio/mp4'], format: 'audio/mp4' },
    { supported: [], format: '' },
  ])('records as "$format" when the platform has $supported', ({ supported, format }) => {
    expect(pickRecordingFormat((type) => supported.includes(type))).toBe(format);
  });

  it.each([
    ['audio/ogg;codecs=opus', 'voice-1700000000000.ogg'],
    ['audio/mp4', 'voice-1700000000000.m4a'],
    ['audio/webm;codecs=opus', 'voice-1700000000000.webm'],
    ['', 'voice-1700000000000.webm'],
  ])('%s is saved as %s', (type, name) => {
    expect(voiceFileName(type, 1_700_000_000_000)).toBe(name);
  });

  it('keeps the peak of each of 64 segments, scaled to 0–255', () => {
    const samples = new Float32Array(640);
    samples[5] = -1; // segment 0, negative peak
    samples[15] = 0.5; // segment 1
    samples[639] = 2; // segment 63, clipped
    const levels = [...atob(waveformOf(samples))].map((c) => c.charCodeAt(0));
    expect(levels).toHaveLength(64);
    expect(levels.slice(0, 3)).toEqual([255, 128, 0]);
    expect(levels[63]).toBe(255);
  });

  it.each([
    { seconds: 0, clock: '00:00' },
    { seconds: 59.9, clock: '00:59' },
    { seconds: 125, clock: '02:05' },
  ])('shows $seconds s as $clock', ({ seconds, clock }) => {
    expect(recordingClock(seconds)).toBe(clock);
  });

  it('takes waveform and duration from the decoded sound', async () => {
    const note = await buildVoiceNote(new Blob(['x']), 'audio/ogg;codecs=opus', 3.4, 42, async () => ({
      duration: 2.345,
      getChannelData: () => new Float32Array(64).fill(0.5),
    }));
    expect(note.file.name).toBe('voice-42.ogg');
    expect(note.meta).toMatchObject({ category: 'voice', durationMs: 2345, compressed: false });
    expect(atob(note.meta.waveform!).charCodeAt(0)).toBe(128);
  });

  it('a note that cannot be decoded goes with an empty waveform and the timer’s duration', async () => {
    const note = await buildVoiceNote(new Blob(['x']), 'audio/webm', 3.9, 42, () => Promise.reject(new Error('EncodingError')));
    expect(note.meta).toMatchObject({ waveform: '', durationMs: 3000 });
  });
});

describe('decoding a recording', () => {
  it.each([
    { name: 'that decodes', decoded: true },
    { name: 'that cannot be decoded', decoded: false },
  ])('closes its audio context after a recording $name', async ({ decoded }) => {
    const close = vi.fn(async () => {});
    const buffer = { duration: 1 } as AudioBuffer;
    const context = { decodeAudioData: vi.fn(async () => (decoded ? buffer : Promise.reject(new Error('EncodingError')))), close };
    const result = decodeRecording(new ArrayBuffer(4), () => context);
    if (decoded) await expect(result).resolves.toBe(buffer);
    else await expect(result).rejects.toThrow('EncodingError');
    expect(close).toHaveBeenCalledTimes(1);
  });
});
