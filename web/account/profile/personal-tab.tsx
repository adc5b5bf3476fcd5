import { useEffect, useRef, useState, type FormEvent } from 'react';
import { toast } from 'sonner';
import { deleteAvatar, uploadAvatar } from '../../core/api/avatar-upload';
import { useAuth } from '../../core/session/auth-provider';
import { PictureChooseButton } from '../picture-choice';
import { fullNameProblem, orNull } from './profile-rules';

const COLOURS = ['#2563eb', '#16a34a', '#d97706', '#db2777', '#7c3aed', '#0891b2', '#dc2626', '#4b5563'];

/** A picture-less avatar: the name's first letter on a colour chosen by the seed. */
export function SeedAvatar({ seed, name, url }: { seed: string; name: string; url: string | null }) {
  let hash = 7;
  for (const char of seed) hash = (hash * 33 + char.charCodeAt(0)) >>> 0;
  if (url) return <img className="profile-avatar" src={url} alt={name || 'کاربر'} />;
  return (
    <span className="profile-avatar" role="img" aria-label={name || 'کاربر'} style={{ background: COLOURS[hash % COLOURS.length] }}>
      {name.trim().charAt(0)}
    </span>
  );
}

/** Deletes an uploaded picture the profile no longer names; only logged when it fails. */
function dropPicture(url: string | null): void {
  if (!url || !url.startsWith('http')) return;
  deleteAvatar(url).catch((error: unknown) => console.error('Could not delete old avatar:', error));
}

/**
 * The personal details form. A new picture is uploaded at once but the profile changes only on
 * save; the picture it replaced is deleted only after the save succeeded, and an upload that is
 * never saved (reset, another upload, leaving the page) is deleted instead.
 */
export function PersonalTab() {
  const { profile, user, updateProfile } = useAuth();
  const [fullName, setFullName] = useState('');
  const [unit, setUnit] = useState('');
  const [avatarUrl, setAvatarUrl] = useState<string | null>(null);
  const [preview, setPreview] = useState<string | null>(null);
  const [touched, setTouched] = useState(false);
  const [busy, setBusy] = useState(false);
  const [notice, setNotice] = useState<string | null>(null);
  const unsaved = useRef<string | null>(null);

  const fill = () => {
    setFullName(profile?.fullName ?? '');
    setUnit(profile?.unit ?? '');
    setAvatarUrl(profile?.avatarUrl ?? null);
    setPreview(profile?.avatarUrl ?? null);
    setTouched(false);
  };
  useEffect(fill, [profile?.id, profile?.fullName, profile?.email, profile?.avatarUrl, profile?.phone, profile?.unit]);
  useEffect(
    () => () => {
      dropPicture(unsaved.current);
      unsaved.current = null;
    },
    [],
  );

  const replaceUnsaved = (next: string | null) => {
    if (unsaved.current && unsaved.current !== next) dropPicture(unsaved.current);
    unsaved.current = next;
  };

  const choose = async (file: File) => {
    if (!profile?.id) return void toast.error('خطا: اطلاعات کاربر یافت نشد');
    const local = URL.createObjectURL(file);
    setPreview(local);
    setBusy(true);
    try {
      const url = await uploadAvatar(file);
      replaceUnsaved(url);
      setAvatarUrl(url);
      setPreview(url);
      toast.success('تصویر با موفقیت آپلود شد');
    } catch (error) {
      console.error('Avatar upload error:', error);
      toast.error(error instanceof Error && error.message ? error.message : 'خطا در آپلود تصویر');
      setPreview(avatarUrl);
    } finally {
      URL.revokeObjectURL(local);
      setBusy(false);
    }
  };

  const nameProblem = fullNameProblem(fullName);
  const save = async (event: FormEvent) => {
    event.preventDefault();
    setTouched(true);
    if (nameProblem || busy) return;
    setBusy(true);
    const previous = profile?.avatarUrl ?? null;
    try {
      await updateProfile({ fullName: fullName.trim(), avatarUrl: orNull(avatarUrl), phone: orNull(profile?.phone), unit: orNull(unit) });
      if (previous !== avatarUrl) dropPicture(previous);
      unsaved.current = null;
      toast.success('پروفایل با موفقیت به‌روزرسانی شد');
    } catch (error) {
      console.error('Update profile error:', error);
      toast.error('خطا در به‌روزرسانی پروفایل');
    } finally {
      setBusy(false);
    }
  };

  const reset = () => {
    replaceUnsaved(null);
    fill();
    setNotice('تنظیمات به حالت پیش‌فرض بازگشت');
  };

  const shownName = profile?.fullName || fullName;
  return (
    <form className="account-section account-form" onSubmit={save} noValidate aria-label="اطلاعات شخصی">
      <div className="profile-picture">
        <SeedAvatar seed={profile?.id ?? user?.id ?? fullName} name={shownName} url={preview} />
        <div>
          <h3>تصویر پروفایل</h3>
          <p className="muted">تصویر پروفایل خود را آپلود کنید. فرمت‌های JPG، PNG و GIF تا ۵ مگابایت</p>
          <PictureChooseButton label="تغییر تصویر" disabled={busy} onChoose={(file) => void choose(file)} />
          <p className="field-hint">برای حذف تصویر فعلی، تصویر جدیدی آپلود کنید</p>
        </div>
      </div>
      <div className="form-grid">
        <label className="field">
          نام کامل
          <input value={fullName} placeholder="نام و نام خانوادگی" aria-invalid={touched && nameProblem !== null} onChange={(event) => setFullName(event.target.value)} onBlur={() => setTouched(true)} />
          {touched && nameProblem ? <span className="field-error">{nameProblem}</span> : <span className="field-hint">نام کامل خود را وارد کنید</span>}
        </label>
        <label className="field">
          واحد/دپارتمان (اختیاری)
          <input value={unit} placeholder="مثال: واحد فناوری اطلاعات" onChange={(event) => setUnit(event.target.value)} />
          <span className="field-hint">واحد یا دپارتمانی که در آن مشغول به کار هستید</span>
        </label>
        <label className="field">
          ایمیل
          <input value={profile?.email ?? ''} disabled dir="ltr" />
          <span className="field-hint">آدرس ایمیل قابل تغییر نیست</span>
        </label>
        <label className="field">
          شماره تماس
          <input value={profile?.phone ?? ''} disabled dir="ltr" />
          <span className="field-hint">این فیلد غیر قابل تغییر است</span>
        </label>
      </div>
      {notice && (
        <p className="muted" role="status">
          {notice}
        </p>
      )}
      <div className="dialog-actions">
        <button type="submit" className="btn btn-primary" disabled={busy}>
          {busy ? 'در حال ذخیره...' : 'ذخیره تغییرات'}
        </button>
        <button type="button" className="btn" disabled={busy} onClick={reset}>
          بازنشانی
        </button>
      </div>
    </form>
  );
}
