// Looks into the service window from a desktop test: the notification sounds it plays and the
// events its event store holds.

/** Counts every media play from now on, with its outcome ("played", or the error's name). */
export function watchSounds(service) {
  return service.evaluate(`(() => {
    if (window.braxoSoundProbe) return true;
    const plays = (window.braxoSoundProbe = []);
    const play = HTMLMediaElement.prototype.play;
    HTMLMediaElement.prototype.play = function () {
      const entry = { src: this.currentSrc || this.src, outcome: 'pending' };
      plays.push(entry);
      const started = play.call(this);
      Promise.resolve(started).then(() => (entry.outcome = 'played'), (error) => (entry.outcome = error.name));
      return started;
    };
    return true;
  })()`);
}

/** The plays seen since `watchSounds`. */
export function soundPlays(service) {
  return service.evaluate('window.braxoSoundProbe ?? []');
}

/** Every record of the service window's notification event store: {organizationId, eventId, displayState}. */
export function storedEvents(service) {
  return service.evaluate(`new Promise((resolve, reject) => {
    const open = indexedDB.open('braxo-desktop-notification-state');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      // The events of one write share a record.
      const all = db.transaction('batches').objectStore('batches').getAll();
      all.onerror = () => reject(all.error);
      all.onsuccess = () => {
        db.close();
        resolve(all.result.flatMap(({ organizationId, events }) => events.map(({ eventId, displayState }) => ({ organizationId, eventId, displayState }))));
      };
    };
  })`);
}
