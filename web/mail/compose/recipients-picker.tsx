import { Users, X } from 'lucide-react';
import { useId, useMemo, useState } from 'react';
import { PersonAvatar } from '../person-avatar';
import { offeredFor, type RecipientEntry, type RecipientField, type RecipientFields } from './recipients';

const MOST_SHOWN = 50;

/** One recipient field: the chosen people and groups as chips, and a search offering the rest. */
export function RecipientsPicker({
  field,
  label,
  placeholder,
  fields,
  directory,
  onChange,
}: {
  field: RecipientField;
  label: string;
  placeholder: string;
  fields: RecipientFields;
  directory: readonly RecipientEntry[];
  onChange(field: RecipientField, entries: RecipientEntry[]): void;
}) {
  const [search, setSearch] = useState('');
  const [open, setOpen] = useState(false);
  const listId = useId();
  const offered = useMemo(() => offeredFor(directory, fields, search), [directory, fields, search]);
  const chosen = fields[field];
  const add = (entry: RecipientEntry) => {
    onChange(field, [...chosen, entry]);
    setSearch('');
  };
  const first = offered.users[0] ?? offered.groups[0];
  const section = (heading: string, entries: RecipientEntry[]) =>
    entries.length > 0 && (
      <li role="presentation">
        <span className="compose-option-heading">{heading}</span>
        <ul role="group" aria-label={heading}>
          {entries.slice(0, MOST_SHOWN).map((entry) => (
            <li key={entry.id} role="option" aria-selected={false}>
              <button type="button" className="compose-option" onMouseDown={(event) => event.preventDefault()} onClick={() => add(entry)}>
                {entry.type === 'group' ? <Users size={16} aria-hidden /> : <PersonAvatar id={entry.id} name={entry.name} url={entry.avatarUrl} size={22} />}
                {entry.name}
              </button>
            </li>
          ))}
        </ul>
      </li>
    );
  return (
    <div className="compose-field compose-recipients">
      <span className="compose-label" id={`${listId}-label`}>
        {label}
      </span>
      <div className="compose-chips-box">
        {chosen.map((entry) => (
          <span key={entry.id} className="compose-chip" data-type={entry.type}>
            {entry.type === 'group' && <Users size={14} aria-hidden />}
            {entry.name}
            <button
              type="button"
              className="mail-icon-button"
              aria-label={`حذف ${entry.name}`}
              onClick={() => onChange(field, chosen.filter((other) => other.id !== entry.id))}
            >
              <X size={14} aria-hidden />
            </button>
          </span>
        ))}
        <input
          type="text"
          role="combobox"
          aria-expanded={open}
          aria-controls={listId}
          aria-labelledby={`${listId}-label`}
          placeholder={placeholder}
          value={search}
          onFocus={() => setOpen(true)}
          onBlur={() => setOpen(false)}
          onChange={(event) => {
            setSearch(event.target.value);
            setOpen(true);
          }}
          onKeyDown={(event) => {
            if (event.key === 'Enter' && !event.nativeEvent.isComposing) {
              event.preventDefault();
              if (first && search.trim() !== '') add(first);
            } else if (event.key === 'Backspace' && search === '' && chosen.length > 0) {
              onChange(field, chosen.slice(0, -1));
            } else if (event.key === 'Escape') {
              setOpen(false);
            }
          }}
        />
      </div>
      {open && (
        <ul className="compose-options" id={listId} role="listbox" aria-label={label}>
          {section('کاربران', offered.users)}
          {section('گروه‌ها', offered.groups)}
          {offered.users.length === 0 && offered.groups.length === 0 && <li className="mail-muted">موردی یافت نشد</li>}
        </ul>
      )}
    </div>
  );
}
