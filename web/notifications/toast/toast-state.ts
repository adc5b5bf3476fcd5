import type { DisplayModel } from '../ipc/notification-model';
import type { ServiceToRendererMessage } from '../ipc/ipc-messages';

export const MAX_TOASTS = 3;

export interface Toast {
  id: string;
  model: DisplayModel;
}

export interface ToastState {
  ring: Toast | null;
  toasts: Toast[];
}

export const EMPTY: ToastState = { ring: null, toasts: [] };

/** What the toast window shows after a message from the service. */
export function applyMessage(state: ToastState, message: ServiceToRendererMessage): ToastState {
  switch (message.type) {
    case 'present':
    case 'update': {
      const toast = { id: message.presentationId, model: message.model };
      if (message.model.kind === 'ring') return { ...state, ring: toast };
      const known = state.toasts.some((entry) => entry.id === toast.id);
      const toasts = known ? state.toasts.map((entry) => (entry.id === toast.id ? toast : entry)) : [...state.toasts, toast];
      return { ...state, toasts: toasts.slice(-MAX_TOASTS) };
    }
    case 'dismiss':
      return {
        ring: state.ring?.id === message.presentationId ? null : state.ring,
        toasts: state.toasts.filter((entry) => entry.id !== message.presentationId),
      };
    case 'clear':
      return EMPTY;
    case 'theme':
      return state;
  }
}
