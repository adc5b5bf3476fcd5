import { useState } from 'react';

export const AVATAR_MAX_BYTES = 10 * 1024 * 1024;

/** Why a picture cannot be a conversation's avatar, or null when it can. */
export function avatarProblem(file: Pick<File, 'type' | 'size'>): string | null {
  if (!file.type.startsWith('image/')) return 'لطفاً یک فایل تصویری انتخاب کنید';
  if (file.size > AVATAR_MAX_BYTES) return 'حجم فایل نباید بیشتر از ۱۰ مگابایت باشد';
  return null;
}

/** Picks a conversation picture, refusing non-images and files over 10 MiB. */
export function AvatarField({ file, onChange }: { file: File | null; onChange: (file: File | null) => void }) {
  const [problem, setProblem] = useState<string | null>(null);
  return (
    <label className="field">
      تصویر
      <input
        type="file"
        accept="image/*"
        onChange={(event) => {
          const chosen = event.target.files?.[0] ?? null;
          const refused = chosen ? avatarProblem(chosen) : null;
          setProblem(refused);
          onChange(refused ? null : chosen);
        }}
      />
      {file && <span className="help">{file.name}</span>}
      {problem && (
        <span className="error" role="alert">
          {problem}
        </span>
      )}
    </label>
  );
}
