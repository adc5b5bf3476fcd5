import * as Dialog from '@radix-ui/react-dialog';
import type { ReactNode } from 'react';

const dateText = new Intl.DateTimeFormat('fa-IR', { dateStyle: 'medium' });

/** A card's date, Jalali, in Persian digits: "۲۴ آذر ۱۴۰۵". */
export const cardDate = (iso: string): string => dateText.format(new Date(iso));

/**
 * One card of the signatures and templates pages: the title with its chip and menu, the text,
 * any `details` lines, the creation date, then the rest (`children`).
 */
export function AccountCard({
  title,
  chip,
  menu,
  text,
  details,
  createdAt,
  children,
}: {
  title: string;
  chip?: string | null;
  menu?: ReactNode;
  text?: string | null;
  details?: ReactNode;
  createdAt: string;
  children?: ReactNode;
}) {
  return (
    <li className="account-card">
      <div className="account-card-top">
        <strong>{title}</strong>
        {chip && <span className="mail-chip">{chip}</span>}
        {menu}
      </div>
      {text && <p className="account-card-text">{text}</p>}
      {details}
      <small className="mail-muted">{`ایجاد شده: ${cardDate(createdAt)}`}</small>
      {children}
    </li>
  );
}

/** The end of a card's form: its error, "انصراف" (closes the dialog) and the submit button. */
export function CardFormEnd({ error, submitLabel, busy = false }: { error: string | null; submitLabel: string; busy?: boolean }) {
  return (
    <>
      {error && (
        <p className="mail-form-error" role="alert">
          {error}
        </p>
      )}
      <div className="mail-dialog-actions">
        <Dialog.Close className="btn" type="button">
          انصراف
        </Dialog.Close>
        <button type="submit" className="btn btn-primary" disabled={busy}>
          {submitLabel}
        </button>
      </div>
    </>
  );
}
