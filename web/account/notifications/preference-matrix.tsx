import { useMutation, useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import { toast } from 'sonner';
import { operationErrorText } from '../../core/api/operation-error';
import { Switch } from '../../core/lists';
import { replaceNotificationPreferences, type Adapters, type Override } from './api';
import { buildMatrix, cellKey, toggledOverrides } from './matrix';
import { preferencesKey } from './preference-queries';

export const SAVE_FAILED = 'ذخیره تنظیمات اعلان‌ها ممکن نشد.';

/**
 * The events × channels table. One save runs at a time: while it runs every switch is locked and
 * the page shows the overrides being saved; then the server's answer (or, on failure, what it
 * still holds) is shown again.
 */
export function PreferenceMatrix({ adapters, overrides }: { adapters: Adapters; overrides: Override[] }) {
  const client = useQueryClient();
  const [pending, setPending] = useState<{ key: string; overrides: Override[] } | null>(null);
  const save = useMutation({
    mutationFn: (next: Override[]) => replaceNotificationPreferences({ overrides: next }),
    meta: { errorToast: true },
    onSuccess: (answer) => client.setQueryData(preferencesKey, answer),
    onError: (error) => {
      const text = operationErrorText(error, { fallback: SAVE_FAILED });
      if (text) toast.error(text);
      void client.invalidateQueries({ queryKey: preferencesKey });
    },
    onSettled: () => setPending(null),
  });
  const shown = pending?.overrides ?? overrides;
  const matrix = buildMatrix(adapters, shown);

  const toggle = (eventKind: string, channelId: string, value: boolean) => {
    if (pending) return;
    const next = toggledOverrides(adapters, shown, eventKind, channelId, value);
    if (!next) return;
    setPending({ key: cellKey(eventKind, channelId), overrides: next });
    save.mutate(next);
  };

  return (
    <div className="pref-matrix-wrap">
      <table className="pref-matrix" aria-label="کانال‌های دریافت اعلان">
        <thead>
          <tr>
            <th scope="col">رویداد</th>
            {matrix.columns.map((column) => (
              <th key={column.id} scope="col" title={column.description}>
                <span>{column.name}</span>
                <small>{column.description}</small>
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {matrix.rows.map((row) => (
            <tr key={row.eventKind}>
              <th scope="row">
                <span>{row.title}</span>
                <small>{row.description}</small>
              </th>
              {row.cells.map((cell, index) => (
                <td key={cell.channelId}>
                  {cell.kind === 'none' ? (
                    <span className="pref-none" aria-label="در دسترس نیست">
                      —
                    </span>
                  ) : (
                    <Switch
                      checked={cell.checked}
                      label={`${row.title}: ${matrix.columns[index]!.name}`}
                      disabled={pending !== null || cell.lockedReason !== null}
                      title={cell.lockedReason ?? undefined}
                      busy={pending?.key === cell.key}
                      onCheckedChange={(value) => toggle(cell.eventKind, cell.channelId, value)}
                    />
                  )}
                </td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
