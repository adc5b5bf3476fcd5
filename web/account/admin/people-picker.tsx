import { memo, useMemo, useState } from 'react';
import type { DirectoryUser } from '../../core/people/directory';
import { SeededAvatar } from './admin-ui';
import { displayName } from './forms';
import { foldForSearch } from '../../core/format/search-text';

/** How many people the list draws at once; a search finds the others. */
export const PICKER_ROWS = 50;

/**
 * A searchable list of people with a tick box each, for choosing several at once. It draws the
 * first 50 matches (the chosen ones among them), so an organization of thousands stays quick.
 */
export const PeoplePicker = memo(function PeoplePicker({
  people,
  selected,
  onToggle,
  loading,
  label,
  searchPlaceholder,
}: {
  people: readonly DirectoryUser[];
  selected: ReadonlySet<string>;
  onToggle: (id: string) => void;
  loading: boolean;
  label: string;
  searchPlaceholder: string;
}) {
  const [text, setText] = useState('');
  const shown = useMemo(() => {
    const needle = foldForSearch(text);
    return needle ? people.filter((person) => foldForSearch(displayName(person.fullName)).includes(needle)) : people;
  }, [people, text]);
  const drawn = shown.length > PICKER_ROWS ? shown.slice(0, PICKER_ROWS) : shown;
  return (
    <div className="field" role="group" aria-label={label}>
      <span>{label}</span>
      <input type="search" value={text} placeholder={searchPlaceholder} aria-label={searchPlaceholder} onChange={(event) => setText(event.target.value)} />
      <div className="admin-people">
        {shown.length === 0 ? (
          <p className="admin-muted">{loading ? 'در حال بارگذاری...' : 'کاربری یافت نشد'}</p>
        ) : (
          drawn.map((person) => {
            const name = displayName(person.fullName);
            return (
              <label key={person.id}>
                <input type="checkbox" checked={selected.has(person.id)} onChange={() => onToggle(person.id)} />
                <SeededAvatar seed={person.id} pictureUrl={person.avatarUrl} label="" size={24} />
                {name}
              </label>
            );
          })
        )}
        {shown.length > drawn.length && <p className="admin-muted">{`و ${shown.length - drawn.length} نفر دیگر؛ برای یافتن، نام را جستجو کنید`}</p>}
      </div>
      {selected.size > 0 && <span className="admin-hint">{`${selected.size} نفر انتخاب شده`}</span>}
    </div>
  );
});

/** Toggles one id in a set, as a new set. */
export const toggled = (set: ReadonlySet<string>, id: string): Set<string> => {
  const next = new Set(set);
  if (!next.delete(id)) next.add(id);
  return next;
};
