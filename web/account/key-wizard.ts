/** The enabling (or regenerating) wizard's states; the generated key lives only in this state. */
export type KeyWizardState =
  | { step: 'idle' }
  | { step: 'generating' }
  | { step: 'download'; key: string; downloaded: boolean; saving: boolean }
  | { step: 'done' };

export type KeyWizardEvent =
  | { type: 'start' }
  | { type: 'generated'; key: string }
  | { type: 'generation-failed' }
  | { type: 'downloaded' }
  | { type: 'saving' }
  | { type: 'save-failed' }
  | { type: 'saved' }
  | { type: 'reset' };

export const WIZARD_STEPS = ['شروع', 'تولید کلید', 'دانلود', 'ذخیره'] as const;

/** The step the indicator marks for a state: idle 0, generating 1, download 2, done 3. */
export function wizardStepIndex(state: KeyWizardState): number {
  return { idle: 0, generating: 1, download: 2, done: 3 }[state.step];
}

export const initialWizardState: KeyWizardState = { step: 'idle' };

/** Events that do not fit the current state leave it as it is. */
export function keyWizardReducer(state: KeyWizardState, event: KeyWizardEvent): KeyWizardState {
  switch (event.type) {
    case 'reset':
      return initialWizardState;
    case 'start':
      return state.step === 'idle' ? { step: 'generating' } : state;
    case 'generated':
      return state.step === 'generating' ? { step: 'download', key: event.key, downloaded: false, saving: false } : state;
    case 'generation-failed':
      return state.step === 'generating' ? initialWizardState : state;
    case 'downloaded':
      return state.step === 'download' ? { ...state, downloaded: true } : state;
    case 'saving':
      return state.step === 'download' && !state.saving ? { ...state, saving: true } : state;
    case 'save-failed':
      return state.step === 'download' ? { ...state, saving: false } : state;
    case 'saved':
      return state.step === 'download' ? { step: 'done' } : state;
  }
}
