import soundUrl from '../assets/notification.wav?url';

/** One audio element for the new-notification sound; requests while it plays are ignored. */
export function createNotificationSound(url: string = soundUrl) {
  let audio: HTMLAudioElement | null = null;
  let starting = false;
  return {
    play(): void {
      if (starting || (audio && !audio.paused && !audio.ended)) return;
      audio ??= new Audio(url);
      const element = audio;
      element.currentTime = 0;
      starting = true;
      Promise.resolve(element.play())
        .catch(() => {
          if (audio === element) audio = null;
        })
        .finally(() => {
          starting = false;
        });
    },
  };
}
