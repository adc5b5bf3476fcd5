import { useMemo, useState } from 'react';
import { useUserDirectory } from '../core/people/use-user-directory';
import { foldForSearch } from '../core/format/search-text';

/** People of the organization, filtered by name, ticked on and off. */
export function PeoplePicker({
  label,
  placeholder,
  selected,
  onChange,
}: {
  label: string;
  placeholder: string;
  selected: readonly string[];
  onChange(ids: string[]): void;
}) {
  const directory = useUserDirectory();
  const [filter, setFilter] = useState('');
  const people = useMemo(() => {
    const needle = foldForSearch(filter);
    return [...directory.values()]
      .map((user) => ({ id: user.id, name: user.fullName?.trim() || 'ناشناس' }))
      .filter((user) => needle === '' || foldForSearch(user.name).includes(needle))
      .sort((a, b) => a.name.localeCompare(b.name, 'fa'));
  }, [directory, filter]);
  const toggle = (id: string) => onChange(selected.includes(id) ? selected.filter((other) => other !== id) : [...selected, id]);
  return (
    <fieldset className="mail-people">
      <legend>{label}</legend>
      <input type="search" placeholder={placeholder} aria-label={placeholder} value={filter} onChange={(event) => setFilter(event.target.value)} />
      <ul>
        {people.length === 0 && <li className="mail-muted">کاربری یافت نشد</li>}
        {people.map((user) => (
          <li key={user.id}>
            <label>
              <input type="checkbox" checked={selected.includes(user.id)} onChange={() => toggle(user.id)} />
              {user.name}
            </label>
          </li>
        ))}
      </ul>
    </fieldset>
  );
}
