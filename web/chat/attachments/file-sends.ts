import { createContext, useContext } from 'react';
import type { FileSend } from './file-send';

/** The file sends still running, by their optimistic message's id, so its bubble can cancel or retry. */
export class FileSendRegistry {
  readonly #sends = new Map<string, FileSend>();

  add(send: FileSend): void {
    this.#sends.set(send.messageId, send);
  }

  get(messageId: string): FileSend | undefined {
    return this.#sends.get(messageId);
  }

  remove(messageId: string): void {
    this.#sends.delete(messageId);
  }
}

export const FileSendContext = createContext(new FileSendRegistry());

export const useFileSends = () => useContext(FileSendContext);
