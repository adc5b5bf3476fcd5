import type { LucideIcon } from 'lucide-react';
import { forwardRef, type ButtonHTMLAttributes } from 'react';

/** An icon button of the viewers' bars, named by its Persian label. */
export const ViewerButton = forwardRef<HTMLButtonElement, { label: string; icon: LucideIcon } & ButtonHTMLAttributes<HTMLButtonElement>>(
  function ViewerButton({ label, icon: Icon, className, ...rest }, ref) {
    return (
      <button ref={ref} type="button" aria-label={label} title={label} className={`viewer-button ${className ?? ''}`} {...rest}>
        <Icon size={18} aria-hidden />
      </button>
    );
  },
);
