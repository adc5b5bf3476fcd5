let context: AudioContext | null = null;
let element: HTMLAudioElement | null = null;

// A 44-byte WAV header with one silent 8-bit sample, served as a blob (page policies allow blob: media).
const SILENT_WAV_BASE64 = 'UklGRiUAAABXQVZFZm10IBAAAAABAAEAIlYAACJWAAABAAgAZGF0YQEAAACA';

function silentWavUrl(): string {
  const bytes = Uint8Array.from(atob(SILENT_WAV_BASE64), (c) => c.charCodeAt(0));
  return URL.createObjectURL(new Blob([bytes], { type: 'audio/wav' }));
}

/**
 * Runs inside the click that starts, joins or answers a call: resumes a shared audio context
 * and plays silence through it and through a shared audio element, so that call audio may start
 * later without another gesture. Every failure here is silent.
 */
export function primeCallJoinGesture(): void {
  try {
    const Context = window.AudioContext ?? (window as unknown as { webkitAudioContext?: typeof AudioContext }).webkitAudioContext;
    if (Context) {
      context ??= new Context();
      void context.resume().catch(() => undefined);
      const buffer = context.createBuffer(1, 1, 22050);
      const source = context.createBufferSource();
      source.buffer = buffer;
      source.connect(context.destination);
      source.start(0);
    }
  } catch {
    // No audio context here: the call's audio may need the user's next click.
  }
  try {
    element ??= new Audio(silentWavUrl());
    const playing = element.play();
    void playing?.then(() => element?.pause()).catch(() => undefined);
  } catch {
    // As above.
  }
}
