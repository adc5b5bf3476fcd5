import type { ReactNode } from 'react';
import './step-wizard.css';

export interface WizardStep<Id extends string> {
  id: Id;
  /** The step's name, read out as the name of its section (and shown in the stepper). */
  label: string;
  content: ReactNode;
  /** Whether "بعدی" (or, on the last step, the submit button) may be pressed; default true. */
  canAdvance?: boolean;
  /** A step that moves on by itself (a choice that advances on click) has no action row. */
  hideActions?: boolean;
}

export interface StepWizardProps<Id extends string> {
  /** The steps in order; the last one carries the submit button. */
  steps: readonly WizardStep<Id>[];
  /** The step shown; the owner keeps it, so closing a dialog can start the wizard afresh. */
  current: Id;
  onStepChange: (id: Id) => void;
  submitLabel: string;
  /** The submit button's text while `busy`. */
  busyLabel?: string;
  onSubmit: () => void;
  busy?: boolean;
  /** Shows the steps' names above the content, the current one marked. */
  stepper?: boolean;
}

/**
 * A dialog's steps, one at a time: "بعدی" moves on when the step allows it, "قبلی" goes back,
 * and the last step submits. Used by chat's new conversation and the administrators' new group.
 */
export function StepWizard<Id extends string>({
  steps,
  current,
  onStepChange,
  submitLabel,
  busyLabel,
  onSubmit,
  busy = false,
  stepper = false,
}: StepWizardProps<Id>) {
  const index = Math.max(0, steps.findIndex((step) => step.id === current));
  const step = steps[index];
  if (!step) return null;
  const last = index === steps.length - 1;
  const previous = steps[index - 1];
  const next = steps[index + 1];
  const canAdvance = step.canAdvance ?? true;
  return (
    <div className="step-wizard">
      {stepper && (
        <ol className="step-wizard-stepper">
          {steps.map((item, position) => (
            <li key={item.id} aria-current={item.id === step.id ? 'step' : undefined} data-done={position < index || undefined}>
              {item.label}
            </li>
          ))}
        </ol>
      )}
      <section aria-label={step.label}>
        {step.content}
        {!step.hideActions && (
          <div className="dialog-actions">
            {last || !next ? (
              <button type="button" className="btn btn-primary" disabled={!canAdvance || busy} onClick={onSubmit}>
                {busy && busyLabel ? busyLabel : submitLabel}
              </button>
            ) : (
              <button type="button" className="btn btn-primary" disabled={!canAdvance} onClick={() => onStepChange(next.id)}>
                بعدی
              </button>
            )}
            {previous && (
              <button type="button" className="btn" disabled={busy} onClick={() => onStepChange(previous.id)}>
                قبلی
              </button>
            )}
          </div>
        )}
      </section>
    </div>
  );
}
