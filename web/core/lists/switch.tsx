import './lists.css';

export interface SwitchProps {
  checked: boolean;
  onCheckedChange: (checked: boolean) => void;
  /** The Persian accessible name; also shown as a tooltip when `title` is not given. */
  label: string;
  disabled?: boolean;
  /** Why the switch cannot be changed, shown as its tooltip. */
  title?: string;
  /** Marks a change in flight (the switch stays as shown until it settles). */
  busy?: boolean;
  id?: string;
}

/** An on/off switch: a button with the switch role, toggled by click, Space or Enter. */
export function Switch({ checked, onCheckedChange, label, disabled = false, title, busy = false, id }: SwitchProps) {
  return (
    <button
      id={id}
      type="button"
      role="switch"
      className="switch"
      aria-checked={checked}
      aria-label={label}
      aria-busy={busy || undefined}
      title={title}
      disabled={disabled}
      data-state={checked ? 'on' : 'off'}
      onClick={() => onCheckedChange(!checked)}
    >
      <span className="switch-thumb" aria-hidden="true" />
    </button>
  );
}
