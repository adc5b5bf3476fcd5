import { useEffect, useRef, useState } from 'react';
import { toast } from 'sonner';
import { avatarFileProblem } from '../core/api/avatar-upload';

/** Why a chosen file cannot be a picture, in the words the picture fields show; null when it can. */
export function chosenPictureProblem(file: Pick<File, 'type' | 'size'>): string | null {
  if (!file.type.startsWith('image/')) return 'لطفاً یک فایل تصویری انتخاب کنید';
  return avatarFileProblem(file);
}

/**
 * A button that opens the file chooser for one picture. A file that cannot be a picture is
 * refused with its reason as a toast and never reaches `onChoose`; the same file may be chosen again.
 */
export function PictureChooseButton({ label, disabled = false, onChoose }: { label: string; disabled?: boolean; onChoose: (file: File) => void }) {
  const input = useRef<HTMLInputElement>(null);
  return (
    <>
      <input
        ref={input}
        type="file"
        accept="image/*"
        hidden
        onChange={(event) => {
          const file = event.target.files?.[0];
          event.target.value = '';
          if (!file) return;
          const problem = chosenPictureProblem(file);
          if (problem) return void toast.error(problem);
          onChoose(file);
        }}
      />
      <button type="button" className="btn" disabled={disabled} onClick={() => input.current?.click()}>
        {label}
      </button>
    </>
  );
}

/** A local address showing the file while it is chosen; released when the file changes or the view goes. */
export function useLocalPictureUrl(file: Blob | null): string | null {
  const [url, setUrl] = useState<string | null>(null);
  useEffect(() => {
    if (!file) {
      setUrl(null);
      return undefined;
    }
    const local = URL.createObjectURL(file);
    setUrl(local);
    return () => URL.revokeObjectURL(local);
  }, [file]);
  return url;
}
