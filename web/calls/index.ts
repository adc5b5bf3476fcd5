/** Calls: live rooms of conversations, the call view and its controls. */
export { CallLayer } from './call-layer';
export { CallHeaderActions, useLiveRoom, callActionLabel } from './call-header-actions';
export { confirmCallConflict, useCalls, useOptionalCalls, CALL_CONFLICT_QUESTION } from './call-context';
export { primeCallJoinGesture } from './audio-unlock';
