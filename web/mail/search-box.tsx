import { Search, X } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';

export const SEARCH_DELAY_MS = 500;

/** "جستجو در پیام‌ها...": applied 500 ms after the last keystroke; the clear button empties it at once. */
export function SearchBox({ value, onChange }: { value: string; onChange(text: string): void }) {
  const [text, setText] = useState(value);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => {
    if (timer.current) clearTimeout(timer.current);
  }, []);
  const change = (next: string) => {
    setText(next);
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(() => onChange(next), SEARCH_DELAY_MS);
  };
  const clear = () => {
    if (timer.current) clearTimeout(timer.current);
    setText('');
    onChange('');
  };
  return (
    <div className="mail-search">
      <Search size={16} aria-hidden />
      <input type="search" placeholder="جستجو در پیام‌ها..." aria-label="جستجو در پیام‌ها" value={text} onChange={(event) => change(event.target.value)} />
      {text && (
        <button type="button" className="mail-icon-button" aria-label="پاک کردن جستجو" onClick={clear}>
          <X size={16} aria-hidden />
        </button>
      )}
    </div>
  );
}
