import { Square, SquareCheck } from 'lucide-react';
import { useMemo, useState } from 'react';
import { useUserDirectory } from '../../core/people/use-user-directory';
import { UNNAMED_USER } from '../presentation';
import { foldForSearch } from '../../core/format/search-text';

/** People of the organization to pick from, filtered by name; one or many at a time. */
export function UserPicker({
  selected,
  onToggle,
  exclude,
  label,
}: {
  selected: ReadonlySet<string>;
  onToggle: (userId: string) => void;
  exclude: ReadonlySet<string>;
  label: string;
}) {
  const directory = useUserDirectory();
  const [filter, setFilter] = useState('');
  const people = useMemo(() => {
    const needle = foldForSearch(filter);
    return [...directory.values()]
      .filter((user) => !exclude.has(user.id))
      .map((user) => ({ id: user.id, name: user.fullName?.trim() || UNNAMED_USER }))
      .filter((user) => needle === '' || foldForSearch(user.name).includes(needle))
      .sort((a, b) => a.name.localeCompare(b.name, 'fa'));
  }, [directory, exclude, filter]);
  return (
    <div className="chat-user-picker">
      <input type="search" aria-label="جستجوی کاربر" placeholder="جستجو..." value={filter} onChange={(event) => setFilter(event.target.value)} />
      <ul role="listbox" aria-label={label} aria-multiselectable="true">
        {people.length === 0 && <li className="chat-muted">کاربری یافت نشد</li>}
        {people.map((user) => (
          <li key={user.id} role="option" aria-selected={selected.has(user.id)} onClick={() => onToggle(user.id)} className="chat-user-option">
            {selected.has(user.id) ? <SquareCheck size={16} aria-hidden /> : <Square size={16} aria-hidden />} {user.name}
          </li>
        ))}
      </ul>
    </div>
  );
}
