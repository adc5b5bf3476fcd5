/** What the page's media elements can tell about a video or audio file. */

const POSTER_QUALITY = 0.8;

function withElement<T>(file: Blob, tag: 'video' | 'audio', work: (element: HTMLMediaElement, done: (value: T) => void, fail: (error: Error) => void) => void): Promise<T> {
  const url = URL.createObjectURL(file);
  const element = document.createElement(tag);
  element.preload = 'metadata';
  element.muted = true;
  return new Promise<T>((resolve, reject) => {
    element.onerror = () => reject(new Error(`Read ${tag} error: the file could not be decoded`));
    work(element, resolve, reject);
    element.src = url;
  }).finally(() => {
    element.removeAttribute('src');
    element.load();
    URL.revokeObjectURL(url);
  });
}

function milliseconds(seconds: number): number | null {
  return Number.isFinite(seconds) && seconds > 0 ? Math.round(seconds * 1000) : null;
}

export interface VideoInfo {
  width: number | null;
  height: number | null;
  durationMs: number | null;
  poster: Blob | null;
}

/** Size and duration of a video, and a JPEG of its frame at min(0.1 s, duration − 0.01 s). */
export function probeVideo(file: Blob): Promise<VideoInfo> {
  return withElement<VideoInfo>(file, 'video', (element, done) => {
    const video = element as HTMLVideoElement;
    video.onloadedmetadata = () => {
      const duration = video.duration;
      video.onseeked = () => {
        const width = video.videoWidth || 320;
        const height = video.videoHeight || 240;
        const canvas = Object.assign(document.createElement('canvas'), { width, height });
        canvas.getContext('2d')?.drawImage(video, 0, 0, width, height);
        canvas.toBlob(
          (poster) => done({ width: video.videoWidth || null, height: video.videoHeight || null, durationMs: milliseconds(duration), poster }),
          'image/jpeg',
          POSTER_QUALITY,
        );
      };
      video.currentTime = Number.isFinite(duration) ? Math.max(0, Math.min(0.1, duration - 0.01)) : 0.1;
    };
  });
}

/** Duration of an audio file, read by the page's audio element. */
export function probeAudio(file: Blob): Promise<{ durationMs: number | null }> {
  return withElement(file, 'audio', (element, done) => {
    element.onloadedmetadata = () => done({ durationMs: milliseconds(element.duration) });
  });
}

/** Pixel size of a picture, when the page can decode it. */
export async function probeImageSize(file: Blob): Promise<{ width: number; height: number } | null> {
  try {
    const bitmap = await createImageBitmap(file);
    const size = { width: bitmap.width, height: bitmap.height };
    bitmap.close();
    return size;
  } catch {
    return null;
  }
}
