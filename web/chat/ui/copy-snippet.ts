import type { MouseEvent } from 'react';
import { toast } from 'sonner';

/** A click on a snippet in a message copies its value. */
export function copySnippetOnClick(event: MouseEvent<HTMLElement>, clipboard: Pick<Clipboard, 'writeText'> | undefined = navigator.clipboard): void {
  const snippet = (event.target as Element).closest?.('[data-type="copyable-item"]');
  if (!snippet) return;
  const value = snippet.getAttribute('data-value') ?? snippet.textContent ?? '';
  if (!clipboard) {
    toast.error('کپی نشد');
    return;
  }
  clipboard.writeText(value).then(
    () => toast.success('کپی شد'),
    () => toast.error('کپی نشد'),
  );
}
