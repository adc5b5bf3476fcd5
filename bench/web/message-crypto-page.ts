// Page side of the message encryption benchmark: a 2 MiB body is encrypted and decrypted with
// the message key, as mail does, while long tasks on the page are recorded.
import { decryptBody, encryptBody, generateMessageKey } from '../../web/core/crypto';
import { watchLongTasks } from './long-tasks';

/** Lets queued long-task entries arrive before the observer is read. */
const settle = () => new Promise((resolve) => setTimeout(resolve, 100));

/** Proves this browser reports long tasks: a 120 ms busy loop must show as one. */
export async function calibrate(): Promise<number[]> {
  const stop = watchLongTasks();
  const until = performance.now() + 120;
  while (performance.now() < until) {
    // busy on purpose
  }
  await settle();
  return stop();
}

export async function run(bodyBytes: number) {
  const paragraph = '<p>گزارش جلسه: بودجه فصل آینده و برنامه پروژه‌ها مرور شد.</p>';
  const plain = paragraph.repeat(Math.ceil(bodyBytes / new TextEncoder().encode(paragraph).length));
  const { privateKey } = await generateMessageKey();
  await settle();

  const stop = watchLongTasks();
  const started = performance.now();
  const encrypted = await encryptBody(plain, privateKey);
  const encryptMs = performance.now() - started;
  const decryptStarted = performance.now();
  const decrypted = await decryptBody(encrypted, privateKey);
  const decryptMs = performance.now() - decryptStarted;
  await settle();
  return {
    plainBytes: new TextEncoder().encode(plain).length,
    encryptedChars: encrypted.length,
    encryptMs,
    decryptMs,
    roundTrip: decrypted.ok && decrypted.text === plain,
    longTasks: stop(),
  };
}

