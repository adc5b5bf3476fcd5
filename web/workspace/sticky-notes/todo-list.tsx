import { GripVertical, Plus } from 'lucide-react';
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { persianNumber } from '../../core/format/persian-number';
import { parseTodo, serializeTodo, type TodoItem } from './model';

/** Moves the item at `from` to `to`. */
export function moveItem<T>(items: readonly T[], from: number, to: number): T[] {
  const next = [...items];
  const [moved] = next.splice(from, 1);
  if (moved !== undefined) next.splice(to, 0, moved);
  return next;
}

/** The note as a list: check boxes, inline text, reordering, progress and a last row to add items. */
export function TodoList({ body, onChange }: { body: string; onChange(body: string): void }) {
  const items = parseTodo(body);
  const [draft, setDraft] = useState('');
  const [focusAt, setFocusAt] = useState<number | null>(null);
  const [dragged, setDragged] = useState<number | null>(null);
  const rows = useRef<(HTMLInputElement | null)[]>([]);
  const done = items.filter((item) => item.done).length;

  useEffect(() => {
    if (focusAt === null) return;
    rows.current[focusAt]?.focus();
    setFocusAt(null);
  }, [focusAt]);

  const save = (next: readonly TodoItem[]) => onChange(serializeTodo(next));
  const patch = (index: number, item: Partial<TodoItem>) => save(items.map((current, at) => (at === index ? { ...current, ...item } : current)));

  const onKey = (event: KeyboardEvent<HTMLInputElement>, index: number) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      save([...items.slice(0, index + 1), { done: false, text: '' }, ...items.slice(index + 1)]);
      setFocusAt(index + 1);
    } else if (event.key === 'Backspace' && items[index]?.text === '') {
      event.preventDefault();
      save(items.filter((_, at) => at !== index));
      setFocusAt(Math.max(0, index - 1));
    } else if (event.altKey && (event.key === 'ArrowUp' || event.key === 'ArrowDown')) {
      event.preventDefault();
      const to = index + (event.key === 'ArrowUp' ? -1 : 1);
      if (to < 0 || to >= items.length) return;
      save(moveItem(items, index, to));
      setFocusAt(to);
    }
  };

  const add = () => {
    if (!draft.trim()) return;
    save([...items, { done: false, text: draft.trim() }]);
    setDraft('');
  };

  return (
    <div className="sticky-todo">
      <div className="sticky-progress">
        <div
          className="sticky-progress-bar"
          role="progressbar"
          aria-label={`${persianNumber(done)} از ${persianNumber(items.length)} انجام شده`}
          aria-valuemin={0}
          aria-valuemax={items.length}
          aria-valuenow={done}
        >
          <span style={{ width: items.length ? `${(done / items.length) * 100}%` : 0 }} />
        </div>
        <span>{`${persianNumber(done)}/${persianNumber(items.length)}`}</span>
      </div>
      <ul>
        {items.map((item, index) => (
          <li
            key={index}
            className={`sticky-todo-row ${item.done ? 'done' : ''} ${dragged === index ? 'dragging' : ''}`}
            onDragOver={(event) => dragged !== null && event.preventDefault()}
            onDrop={(event) => {
              event.preventDefault();
              if (dragged !== null && dragged !== index) save(moveItem(items, dragged, index));
              setDragged(null);
            }}
          >
            <span
              className="sticky-todo-handle"
              draggable
              role="img"
              aria-label="جابجایی آیتم (Alt و جهت‌نماهای بالا و پایین)"
              title="جابجایی"
              onDragStart={(event) => {
                event.dataTransfer.effectAllowed = 'move';
                setDragged(index);
              }}
              onDragEnd={() => setDragged(null)}
            >
              <GripVertical size={14} aria-hidden />
            </span>
            <input
              type="checkbox"
              checked={item.done}
              aria-label={item.done ? 'علامت‌گذاری به عنوان انجام‌نشده' : 'علامت‌گذاری به عنوان انجام‌شده'}
              onChange={() => patch(index, { done: !item.done })}
            />
            <input
              ref={(element) => {
                rows.current[index] = element;
              }}
              className="sticky-todo-text"
              value={item.text}
              aria-label={`آیتم ${persianNumber(index + 1)}`}
              onChange={(event) => patch(index, { text: event.target.value })}
              onKeyDown={(event) => onKey(event, index)}
            />
          </li>
        ))}
      </ul>
      <div className="sticky-todo-new">
        <input
          value={draft}
          placeholder="آیتم جدید..."
          aria-label="آیتم جدید"
          onChange={(event) => setDraft(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter') {
              event.preventDefault();
              add();
            }
          }}
        />
        <button type="button" className="btn icon-btn" aria-label="افزودن آیتم" title="افزودن آیتم" onClick={add}>
          <Plus size={16} aria-hidden />
        </button>
      </div>
    </div>
  );
}
