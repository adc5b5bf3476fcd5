import { useEffect, useRef, useState, type FormEvent } from 'react';
import { Link, useNavigate } from 'react-router-dom';
import { toast } from 'sonner';
import { isDesktopEnvironment } from '../host/host-bridge';
import { useAuth } from '../session/auth-provider';
import { clearOtpState, readOtpState, storeOtpState } from './otp-state';
import { ServerList } from './server-list';
import { validateOtpCode, validatePhone } from './sign-in-validation';
import { TextField } from './text-field';

const RESEND_SECONDS = 60;
const CODE_LENGTH = 5;

function errorText(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}

function CodeBoxes({
  digits,
  disabled,
  onChange,
}: {
  digits: string[];
  disabled: boolean;
  onChange(update: (current: string[]) => string[]): void;
}) {
  const boxes = useRef<(HTMLInputElement | null)[]>([]);
  const group = useRef<HTMLDivElement | null>(null);
  useEffect(() => {
    // Only when the person has not started typing yet: never pull focus out of a box in use.
    const timer = setTimeout(() => {
      if (!group.current?.contains(document.activeElement)) boxes.current[0]?.focus();
    }, 100);
    return () => clearTimeout(timer);
  }, []);
  return (
    <div ref={group} className="otp-boxes" role="group" aria-label="کد یک‌بار مصرف">
      {digits.map((digit, index) => (
        <input
          key={index}
          ref={(element) => {
            boxes.current[index] = element;
          }}
          inputMode="numeric"
          maxLength={1}
          aria-label={`کد یک‌بار مصرف ${index + 1}`}
          value={digit}
          disabled={disabled}
          onChange={(event) => {
            const value = event.target.value.replace(/\D/g, '').slice(-1);
            onChange((current) => current.map((old, position) => (position === index ? value : old)));
            if (value && index < CODE_LENGTH - 1) boxes.current[index + 1]?.focus();
          }}
          onKeyDown={(event) => {
            if (event.key === 'Backspace' && !digits[index] && index > 0) boxes.current[index - 1]?.focus();
          }}
        />
      ))}
    </div>
  );
}

export function OtpPage() {
  const { sendOTP, verifyOTP, loadingLogin } = useAuth();
  const navigate = useNavigate();
  const [restored] = useState(() => readOtpState());
  const [step, setStep] = useState<'phone' | 'code'>(restored ? 'code' : 'phone');
  const [phone, setPhone] = useState(restored?.phone ?? '');
  const [expiresAt, setExpiresAt] = useState<string | null>(restored?.expiresAt ?? null);
  const [countdown, setCountdown] = useState(restored?.secondsLeft ?? 0);
  const [phoneError, setPhoneError] = useState<string | null>(null);
  const [digits, setDigits] = useState<string[]>(() => Array(CODE_LENGTH).fill(''));
  const [codeError, setCodeError] = useState<string | null>(null);
  const [sending, setSending] = useState(false);

  useEffect(() => {
    if (step !== 'code' || countdown <= 0) return;
    const timer = setTimeout(() => setCountdown((seconds) => seconds - 1), 1000);
    return () => clearTimeout(timer);
  }, [step, countdown]);

  useEffect(() => {
    if (step === 'code' && countdown === 0 && expiresAt && Date.parse(expiresAt) <= Date.now()) {
      clearOtpState();
      setStep('phone');
    }
  }, [step, countdown, expiresAt]);

  const send = async (resend: boolean) => {
    setSending(true);
    try {
      const answer = await sendOTP(phone.trim());
      storeOtpState({ phone: phone.trim(), expiresAt: answer.expiresAt });
      setExpiresAt(answer.expiresAt);
      setCountdown(RESEND_SECONDS);
      setStep('code');
      setDigits(Array(CODE_LENGTH).fill(''));
      toast.success(resend ? 'کد یک‌بار مصرف مجدداً ارسال شد' : 'کد یک‌بار مصرف ارسال شد');
    } catch (error) {
      if (resend) toast.error(errorText(error, 'خطا در ارسال مجدد کد'));
      else setPhoneError(errorText(error, 'خطا در ارسال کد یک‌بار مصرف'));
    } finally {
      setSending(false);
    }
  };

  const submitPhone = (event: FormEvent) => {
    event.preventDefault();
    const problem = validatePhone(phone);
    setPhoneError(problem);
    if (!problem) void send(false);
  };

  const submitCode = async (event: FormEvent) => {
    event.preventDefault();
    const code = digits.join('');
    if (validateOtpCode(code)) return setCodeError('لطفاً کد یک‌بار مصرف ۵ رقمی را وارد کنید');
    setCodeError(null);
    try {
      await verifyOTP(phone.trim(), code);
      clearOtpState();
      toast.success('ورود با موفقیت انجام شد');
      navigate('/panel', { replace: true });
    } catch (error) {
      setCodeError(errorText(error, 'خطا در تأیید کد یک‌بار مصرف'));
    }
  };

  const expired = countdown <= 0;
  return (
    <main className="auth-page">
      <section className="auth-card">
        <h1>ورود با کد یک‌بار مصرف</h1>
        <p className="subtitle">شما می‌توانید از طریق شماره موبایل خود وارد سیستم شوید</p>
        {isDesktopEnvironment() && <ServerList />}
        {step === 'phone' ? (
          <form onSubmit={submitPhone} noValidate style={{ display: 'flex', flexDirection: 'column', gap: '1rem' }}>
            <TextField
              label="شماره موبایل"
              leftToRight
              inputMode="tel"
              value={phone}
              error={phoneError}
              onChange={(event) => {
                setPhone(event.target.value);
                setPhoneError(null);
              }}
            />
            <button type="submit" className="btn btn-primary btn-block" disabled={sending}>
              ارسال کد یک‌بار مصرف
            </button>
          </form>
        ) : (
          <form onSubmit={(event) => void submitCode(event)} noValidate style={{ display: 'flex', flexDirection: 'column', gap: '1rem' }}>
            <p>کد ارسال شده به شماره {phone} را وارد کنید</p>
            <CodeBoxes digits={digits} disabled={expired} onChange={setDigits} />
            {codeError && (
              <p className="form-error" role="alert">
                {codeError}
              </p>
            )}
            <button type="submit" className="btn btn-primary btn-block" disabled={expired || loadingLogin}>
              تأیید و ورود
            </button>
            {countdown > 0 ? (
              <p className="subtitle">{countdown} ثانیه تا ارسال مجدد</p>
            ) : (
              <button type="button" className="btn-link" disabled={sending} onClick={() => void send(true)}>
                ارسال مجدد کد
              </button>
            )}
            <button
              type="button"
              className="btn-link"
              onClick={() => {
                clearOtpState();
                setStep('phone');
                setCodeError(null);
              }}
            >
              تغییر شماره موبایل
            </button>
          </form>
        )}
        <Link to="/auth/login/psw">ورود با نام کاربری و رمز عبور</Link>
      </section>
    </main>
  );
}

export const Component = OtpPage;
