import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { useEffect, useState, type FormEvent } from 'react';
import { toast } from 'sonner';
import { z } from 'zod';
import { operationErrorText } from '../../core/api/operation-error';
import { callEndpoint } from '../../core/api/endpoint';
import { Switch } from '../../core/lists';

const INTEGRATIONS_PATH = '/v1/me/integrations';
const integrationsSchema = z.object({ enabled: z.boolean(), collectionId: z.string().nullable(), hasApiKey: z.boolean() });
const integrationsKey = [INTEGRATIONS_PATH] as const;

/**
 * The outside task service: a switch, its API key (write-only: the server never sends it back)
 * and the collection new tasks go to.
 */
export function IntegrationsTab() {
  const client = useQueryClient();
  const current = useQuery({
    queryKey: integrationsKey,
    queryFn: ({ signal }) => callEndpoint('main', { url: INTEGRATIONS_PATH }, integrationsSchema, {}, signal),
  });
  const [enabled, setEnabled] = useState(false);
  const [apiKey, setApiKey] = useState('');
  const [collectionId, setCollectionId] = useState('');
  useEffect(() => {
    if (!current.data) return;
    setEnabled(current.data.enabled);
    setCollectionId(current.data.collectionId ?? '');
  }, [current.data]);
  const save = useMutation({
    mutationFn: () =>
      callEndpoint('main', { method: 'PUT', url: INTEGRATIONS_PATH, data: { enabled, apiKey: apiKey.trim() || null, collectionId: collectionId.trim() || null } }, integrationsSchema),
    meta: { errorToast: true },
    onSuccess: (answer) => {
      client.setQueryData(integrationsKey, answer);
      setApiKey('');
      toast.success('تنظیمات یکپارچه‌سازی ذخیره شد');
    },
    onError: (error) => {
      const text = operationErrorText(error, { fallback: 'خطا در ذخیره تنظیمات یکپارچه‌سازی' });
      if (text) toast.error(text);
    },
  });
  const submit = (event: FormEvent) => {
    event.preventDefault();
    save.mutate();
  };
  return (
    <form className="account-section account-form" onSubmit={submit} aria-labelledby="integrations-heading">
      <h2 id="integrations-heading">یکپارچه‌سازی‌ها</h2>
      <p className="muted">اتصال حساب‌های خارجی و سرویس‌های شخص ثالث</p>
      {current.isPending ? (
        <div className="spinner account-spinner" role="status" aria-label="در حال بارگذاری" />
      ) : (
        <>
          <div className="check-row">
            <Switch checked={enabled} label="ساخت کار از پیام‌ها" onCheckedChange={setEnabled} />
            <span>ساخت کار از پیام‌ها در سرویس مدیریت کارها</span>
          </div>
          <div className="form-grid">
            <label className="field">
              کلید API سرویس
              <input
                type="password"
                dir="ltr"
                autoComplete="off"
                value={apiKey}
                placeholder={current.data?.hasApiKey ? '••••••••' : ''}
                onChange={(event) => setApiKey(event.target.value)}
              />
              <span className="field-hint">{current.data?.hasApiKey ? 'کلیدی ذخیره شده است؛ برای تغییر، کلید تازه را وارد کنید' : 'کلید را از سرویس مدیریت کارها بگیرید'}</span>
            </label>
            <label className="field">
              شناسه مجموعه
              <input dir="ltr" value={collectionId} onChange={(event) => setCollectionId(event.target.value)} />
              <span className="field-hint">کارهای تازه در این مجموعه ساخته می‌شوند</span>
            </label>
          </div>
          <div className="dialog-actions">
            <button type="submit" className="btn btn-primary" disabled={save.isPending}>
              {save.isPending ? 'در حال ذخیره...' : 'ذخیره تغییرات'}
            </button>
          </div>
        </>
      )}
    </form>
  );
}
