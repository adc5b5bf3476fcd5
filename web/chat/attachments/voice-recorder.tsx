import { Lock, Mic, SendHorizontal, Trash2 } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { toast } from 'sonner';
import type { PreparedMeta } from './model';
import { buildVoiceNote, METER_LEVELS, pickRecordingFormat, recordingClock } from './voice-note';

const CHUNK_MS = 100;
const CLOCK_MS = 250;

interface Recording {
  recorder: MediaRecorder;
  stream: MediaStream;
  context: AudioContext;
  chunks: Blob[];
  startedAt: number;
  timers: number[];
}

/**
 * The microphone button: hold to record and release to send; while recording, a lock keeps it
 * going hands-free, the bin discards and the send button stops and sends.
 */
export function VoiceRecorder({ disabled, onRecorded }: { disabled: boolean; onRecorded(file: File, meta: PreparedMeta): void }) {
  const recording = useRef<Recording | null>(null);
  const [active, setActive] = useState(false);
  const [locked, setLocked] = useState(false);
  const lockedRef = useRef(false);
  const lock = () => {
    lockedRef.current = true;
    setLocked(true);
  };
  const [seconds, setSeconds] = useState(0);
  const [levels, setLevels] = useState<number[]>([]);

  const close = (current: Recording) => {
    current.timers.forEach((timer) => clearInterval(timer));
    current.stream.getTracks().forEach((track) => track.stop());
    void current.context.close().catch(() => {});
    recording.current = null;
    lockedRef.current = false;
    setActive(false);
    setLocked(false);
    setSeconds(0);
    setLevels([]);
  };

  const start = async () => {
    if (recording.current || disabled) return;
    document.querySelectorAll('audio').forEach((audio) => audio.pause());
    let stream: MediaStream;
    try {
      stream = await navigator.mediaDevices.getUserMedia({ audio: true });
    } catch {
      toast.error('دسترسی به میکروفون ممکن نشد');
      return;
    }
    const mimeType = pickRecordingFormat((type) => MediaRecorder.isTypeSupported(type));
    const recorder = new MediaRecorder(stream, mimeType ? { mimeType } : undefined);
    const context = new AudioContext();
    const analyser = context.createAnalyser();
    analyser.fftSize = 512;
    context.createMediaStreamSource(stream).connect(analyser);
    const bins = new Uint8Array(analyser.frequencyBinCount);
    const current: Recording = { recorder, stream, context, chunks: [], startedAt: Date.now(), timers: [] };
    recorder.ondataavailable = (event) => {
      if (event.data.size > 0) current.chunks.push(event.data);
    };
    current.timers.push(
      window.setInterval(() => setSeconds((Date.now() - current.startedAt) / 1000), CLOCK_MS),
      window.setInterval(() => {
        analyser.getByteFrequencyData(bins);
        const mean = bins.reduce((sum, value) => sum + value, 0) / bins.length;
        setLevels((last) => [...last, mean].slice(-METER_LEVELS));
      }, CHUNK_MS),
    );
    recorder.start(CHUNK_MS);
    recording.current = current;
    setActive(true);
    // The button under the finger is replaced by the recording bar, so the release is heard here:
    // on the lock it locks, anywhere else it stops and sends (unless already locked).
    const released = (event: PointerEvent) => {
      if (recording.current !== current || lockedRef.current) return;
      if (event.type === 'pointercancel') return finish(false);
      if (event.target instanceof Element && event.target.closest('[data-voice-lock]')) return lock();
      finish(true);
    };
    window.addEventListener('pointerup', released, { once: true });
    window.addEventListener('pointercancel', released, { once: true });
  };

  const finish = (send: boolean) => {
    const current = recording.current;
    if (!current) return;
    const elapsed = (Date.now() - current.startedAt) / 1000;
    const mimeType = current.recorder.mimeType;
    current.recorder.onstop = () => {
      const blob = new Blob(current.chunks, { type: mimeType });
      close(current);
      if (!send || blob.size === 0) return;
      void buildVoiceNote(blob, mimeType, elapsed, Date.now(), (bytes) => new AudioContext().decodeAudioData(bytes)).then((note) =>
        onRecorded(note.file, note.meta),
      );
    };
    if (current.recorder.state !== 'inactive') current.recorder.stop();
    else current.recorder.onstop?.(new Event('stop'));
  };

  // Leaving the conversation while recording discards the recording and frees the microphone.
  useEffect(
    () => () => {
      const current = recording.current;
      if (!current) return;
      current.recorder.onstop = null;
      if (current.recorder.state !== 'inactive') current.recorder.stop();
      current.timers.forEach((timer) => clearInterval(timer));
      current.stream.getTracks().forEach((track) => track.stop());
      void current.context.close().catch(() => {});
    },
    [],
  );

  if (!active) {
    return (
      <button
        type="button"
        className="chat-voice-button"
        aria-label="ضبط پیام صوتی"
        disabled={disabled}
        title="ضبط پیام صوتی"
        onPointerDown={() => void start()}
        // Enter or Space (a click without a pointer) starts recording from the keyboard too.
        onClick={(event) => event.detail === 0 && void start()}
      >
        <Mic size={20} aria-hidden />
      </button>
    );
  }
  return (
    <div className="chat-voice-recording" role="group" aria-label="در حال ضبط">
      <span className="chat-voice-clock">{recordingClock(seconds)}</span>
      <span className="chat-voice-meter" aria-hidden="true">
        {levels.map((level, index) => (
          <i key={index} style={{ height: `${Math.max(8, (level / 255) * 100)}%` }} />
        ))}
      </span>
      {!locked && (
        <button type="button" aria-label="قفل ضبط" title="قفل ضبط" data-voice-lock onClick={lock}>
          <Lock size={18} aria-hidden />
        </button>
      )}
      <button type="button" aria-label="دور انداختن" title="دور انداختن" onClick={() => finish(false)}>
        <Trash2 size={18} aria-hidden />
      </button>
      <button type="button" aria-label="ارسال پیام صوتی" title="ارسال پیام صوتی" onClick={() => finish(true)}>
        <SendHorizontal size={18} aria-hidden style={{ transform: 'scaleX(-1)' }} />
      </button>
    </div>
  );
}
