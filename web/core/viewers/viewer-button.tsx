import { forwardRef, type ButtonHTMLAttributes } from 'react';

/** An icon button of the viewers' bars, named by its Persian label. */
export const ViewerButton = forwardRef<HTMLButtonElement, { label: string; icon: string } & ButtonHTMLAttributes<HTMLButtonElement>>(
  function ViewerButton({ label, icon, className, ...rest }, ref) {
    return (
      <button ref={ref} type="button" aria-label={label} title={label} className={`viewer-button ${className ?? ''}`} {...rest}>
        <span aria-hidden="true">{icon}</span>
      </button>
    );
  },
);
