import { useSyncExternalStore } from 'react';
import { assistantStore, type AssistantState } from './store';

/** The window's assistant state, re-rendering on every change. */
export function useAssistant(): AssistantState {
  return useSyncExternalStore(assistantStore.subscribe, assistantStore.getState);
}
