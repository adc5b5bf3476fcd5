import {
  IPC_EVENTS,
  parseIpcMessage,
  type IpcDirection,
  type IpcMessage,
  type MainToServiceMessage,
  type RendererToServiceMessage,
  type ServiceToMainMessage,
  type ServiceToRendererMessage,
} from './ipc-messages';
import { emitTo, listenRaw } from './window-shell';

export const WINDOW_LABELS = { main: 'main', service: 'notification-service', toast: 'braxo-toast' } as const;

const TARGETS: Record<IpcDirection, string> = {
  serviceToRenderer: WINDOW_LABELS.toast,
  rendererToService: WINDOW_LABELS.service,
  serviceToMain: WINDOW_LABELS.main,
  mainToService: WINDOW_LABELS.service,
};

type Outgoing<D extends IpcDirection> = D extends 'serviceToRenderer'
  ? ServiceToRendererMessage
  : D extends 'rendererToService'
    ? RendererToServiceMessage
    : D extends 'serviceToMain'
      ? ServiceToMainMessage
      : MainToServiceMessage;

/** Sends one message on a channel to the one window it is addressed to. */
export async function sendIpc<D extends IpcDirection>(direction: D, message: Outgoing<D>): Promise<void> {
  await emitTo(TARGETS[direction], IPC_EVENTS[direction], message);
}

/**
 * Listens on a channel. Messages that fail parsing go to `onInvalid` (dropped by default);
 * handler failures are not swallowed here.
 */
export function listenIpc<D extends IpcDirection>(
  direction: D,
  handler: (message: IpcMessage<D>) => void,
  onInvalid: (payload: unknown) => void = () => {},
): () => void {
  const event = IPC_EVENTS[direction];
  return listenRaw(event, (payload) => {
    let message: IpcMessage<D>;
    try {
      message = parseIpcMessage(direction, event, payload);
    } catch {
      onInvalid(payload);
      return;
    }
    handler(message);
  });
}
