import { toast } from 'sonner';

const PROVIDERS = ['گوگل', 'LDAP', 'Veltrano'] as const;

/** The identity-provider buttons; every provider is switched off for now and says so. */
export function ProviderButtons() {
  return (
    <>
      <div className="divider">یا ادامه دهید</div>
      <div className="provider-buttons">
        {PROVIDERS.map((provider) => (
          <button
            key={provider}
            type="button"
            className="btn btn-block"
            onClick={() => toast(`ورود با ${provider} موقتاً غیرفعال است. لطفاً با ایمیل و رمز عبور وارد شوید.`)}
          >
            ورود با {provider}
          </button>
        ))}
      </div>
    </>
  );
}
