import { useQuery } from '@tanstack/react-query';
import { ChevronLeft, ChevronRight, Heart, Pencil, Plus, Trash2 } from 'lucide-react';
import { memo, useEffect, useMemo, useState } from 'react';
import { Group, Panel, Separator } from 'react-resizable-panels';
import { useLocation, useSearchParams } from 'react-router-dom';
import { readItem, writeItem } from '../../core/config/local-store';
import { EmojiImage } from '../../core/emoji';
import { persianNumber } from '../../core/format/persian-number';
import { useAuth } from '../../core/session/auth-provider';
import { useNarrowLayout } from '../../core/shell/layout';
import { useSavedPanelLayout } from '../../core/shell/panel-sizes';
import { DeleteOrgEventDialog, OrgEventDialog, PersonalDateDialog, type PersonalFormMode } from './forms';
import { dayFromAddress, gregorianText, jalaliText, monthRange, monthWeeks, sameDay, shiftMonth, toGregorian, toJalali, type JalaliDay } from './jalali';
import { dayAndMonth, fullDate, gregorianSpan, monthName, monthTitle, WEEKDAY_NAMES } from './labels';
import { itemsByDay, monthItems, PANEL_SIZES_KEY, parsePanelSizes, type DayItem } from './model';
import { NoteEditor } from './note-editor';
import { orgEventsQuery, personalDatesQuery } from './queries';
import { useDayNotes } from './use-day-notes';
import './calendar.css';

const readPanelSizes = () => parsePanelSizes(readItem(PANEL_SIZES_KEY));
const writePanelSizes = (sizes: [number, number]) => writeItem(PANEL_SIZES_KEY, JSON.stringify(sizes));
const NOTES_FAILED = 'یادداشت‌های این ماه بارگذاری نشد. صفحه را دوباره باز کنید.';

type Dialog =
  | { kind: 'org-event'; day: JalaliDay; event: DayItem | null }
  | { kind: 'delete-org-event'; event: DayItem }
  | { kind: 'personal'; day: JalaliDay; mode: PersonalFormMode; item: DayItem | null };

/** The calendar page: the Jalali month with its dated items beside the selected day's note. */
export function CalendarPage() {
  const { profile } = useAuth();
  const isAdmin = profile?.role === 'admin';
  const [params, setParams] = useSearchParams();
  const today = useMemo(() => toJalali(new Date()), []);
  const addressed = params.get('date');
  const selected = useMemo(() => dayFromAddress(addressed) ?? today, [addressed, today]);
  const [view, setView] = useState({ year: selected.year, month: selected.month });
  // Every arrival at an address (a link from the sidebar or a notification, even to the day
  // already selected) shows its month.
  const arrival = useLocation().key;
  useEffect(() => setView({ year: selected.year, month: selected.month }), [selected, arrival]);

  const select = (day: JalaliDay) => setParams({ date: jalaliText(day) }, { replace: true });
  const events = useQuery(orgEventsQuery(view.year));
  const dates = useQuery(personalDatesQuery(view.year));
  const items = useMemo(
    () => monthItems(events.data ?? [], dates.data ?? [], view.year, view.month, profile?.id ?? null),
    [events.data, dates.data, view.year, view.month, profile?.id],
  );
  const range = monthRange(view.year, view.month);
  const notes = useDayNotes(range.from, range.to);
  // The note panel follows the selected day, whichever month is on screen.
  const selectedRange = monthRange(selected.year, selected.month);
  const dayNotes = useDayNotes(selectedRange.from, selectedRange.to);
  const [dialog, setDialog] = useState<Dialog | null>(null);
  const narrow = useNarrowLayout();
  const panels = useSavedPanelLayout(['month', 'note'], readPanelSizes, writePanelSizes);
  const selectedInView = selected.year === view.year && selected.month === view.month;

  const openItem = (item: DayItem, day: JalaliDay) => setDialog({ kind: 'personal', day, mode: item.emoji ? 'quick' : 'full', item });
  const monthPanel = (
    <section className="calendar-month" aria-label="تقویم ماه">
      <header className="calendar-caption">
        <button type="button" className="btn btn-icon" aria-label="ماه قبل" onClick={() => setView(shiftMonth(view.year, view.month, -1))}>
          <ChevronRight aria-hidden size={18} />
        </button>
        <div className="calendar-caption-text">
          <h1>{monthTitle(view.year, view.month)}</h1>
          <p>{gregorianSpan(view.year, view.month)}</p>
        </div>
        <button type="button" className="btn btn-icon" aria-label="ماه بعد" onClick={() => setView(shiftMonth(view.year, view.month, 1))}>
          <ChevronLeft aria-hidden size={18} />
        </button>
        <button type="button" className="btn calendar-today" onClick={() => (sameDay(selected, today) ? setView({ year: today.year, month: today.month }) : select(today))}>
          امروز
        </button>
      </header>
      {(events.isError || dates.isError) && <p className="calendar-error" role="alert">رویدادهای این ماه بارگذاری نشد.</p>}
      <MonthGrid
        year={view.year}
        month={view.month}
        today={today}
        selected={selected}
        items={items}
        marked={notes.marked}
        onSelect={select}
        onOpenItem={openItem}
        onAdd={(day) => setDialog({ kind: 'personal', day, mode: 'quick', item: null })}
      />
      <SelectedDay
        day={selected}
        items={selectedInView ? items.filter((item) => item.day === selected.day) : []}
        onOpen={(item) => openItem(item, selected)}
        onAdd={() => setDialog({ kind: 'personal', day: selected, mode: 'full', item: null })}
      />
      <OrgLists
        month={view.month}
        items={items}
        selected={selectedInView ? selected.day : null}
        isAdmin={isAdmin}
        onSelect={(day) => select({ year: view.year, month: view.month, day })}
        onAdd={() => {
          const day = selectedInView ? selected : { year: view.year, month: view.month, day: 1 };
          select(day);
          setDialog({ kind: 'org-event', day, event: null });
        }}
        onEdit={(event) => setDialog({ kind: 'org-event', day: { year: view.year, month: view.month, day: event.day }, event })}
        onDelete={(event) => setDialog({ kind: 'delete-org-event', event })}
      />
    </section>
  );
  const date = gregorianText(toGregorian(selected));
  const refusal = dayNotes.refusalOf(date);
  const notePanel = (
    <section className="calendar-note" aria-label="یادداشت روز">
      <header>
        <h2>یادداشت</h2>
        <p>{fullDate(selected)}</p>
      </header>
      {!selectedInView && (
        <p className="calendar-note-elsewhere">
          {`این روز در ${monthTitle(selected.year, selected.month)} است.`}{' '}
          <button type="button" className="btn" onClick={() => setView({ year: selected.year, month: selected.month })}>
            نمایش آن ماه
          </button>
        </p>
      )}
      {dayNotes.failed && (
        <p className="calendar-error" role="alert">
          {NOTES_FAILED}
        </p>
      )}
      {refusal && (
        <p className="calendar-error calendar-note-refusal" role="alert">
          {`یادداشت این روز ذخیره نشد: ${refusal}`}{' '}
          <button type="button" className="btn" onClick={() => dayNotes.discard(date)}>
            دور انداختن تغییر
          </button>
        </p>
      )}
      <NoteEditor day={date} content={dayNotes.noteOf(date)} editable={dayNotes.loaded} label={`یادداشت ${fullDate(selected)}`} onChange={dayNotes.edit} />
      {!dayNotes.loaded && !dayNotes.failed && <p className="calendar-muted" role="status">در حال بارگذاری یادداشت…</p>}
    </section>
  );

  return (
    <div className={`calendar-page${narrow ? ' narrow' : ''}`}>
      {narrow ? (
        <>
          {monthPanel}
          {notePanel}
        </>
      ) : (
        <Group orientation="horizontal" defaultLayout={panels.layout} onLayoutChange={panels.onLayoutChange}>
          <Panel id="month" minSize="40%">
            {monthPanel}
          </Panel>
          <Separator className="calendar-separator" aria-label="تغییر اندازه پنل‌ها" />
          <Panel id="note" minSize="440px">
            {notePanel}
          </Panel>
        </Group>
      )}
      {dialog?.kind === 'org-event' && <OrgEventDialog day={dialog.day} event={dialog.event} onClose={() => setDialog(null)} />}
      {dialog?.kind === 'delete-org-event' && <DeleteOrgEventDialog event={dialog.event} onClose={() => setDialog(null)} />}
      {dialog?.kind === 'personal' && <PersonalDateDialog day={dialog.day} mode={dialog.mode} item={dialog.item} onClose={() => setDialog(null)} />}
    </div>
  );
}

interface MonthGridProps {
  year: number;
  month: number;
  today: JalaliDay;
  selected: JalaliDay;
  items: DayItem[];
  marked: ReadonlySet<string>;
  onSelect(day: JalaliDay): void;
  onOpenItem(item: DayItem, day: JalaliDay): void;
  onAdd(day: JalaliDay): void;
}

/** The weeks of the month from Saturday: each day with its Jalali and Gregorian numbers and what falls on it. */
export const MonthGrid = memo(function MonthGrid({ year, month, today, selected, items, marked, onSelect, onOpenItem, onAdd }: MonthGridProps) {
  const weeks = useMemo(() => monthWeeks(year, month), [year, month]);
  const byDay = useMemo(() => itemsByDay(items), [items]);
  return (
    <table className="calendar-grid" role="grid" aria-label={monthTitle(year, month)}>
      <thead>
        <tr>
          {WEEKDAY_NAMES.map((name) => (
            <th key={name} scope="col" abbr={name}>
              {name}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {weeks.map((week, index) => (
          <tr key={index}>
            {week.map((day, column) =>
              day ? (
                <DayCell
                  key={column}
                  day={day}
                  friday={column === 6}
                  isToday={sameDay(day, today)}
                  isSelected={sameDay(day, selected)}
                  items={byDay.get(day.day)}
                  hasNote={marked.has(gregorianText(toGregorian(day)))}
                  onSelect={onSelect}
                  onOpenItem={onOpenItem}
                  onAdd={onAdd}
                />
              ) : (
                <td key={column} className="calendar-blank" />
              ),
            )}
          </tr>
        ))}
      </tbody>
    </table>
  );
});

function DayCell({
  day,
  friday,
  isToday,
  isSelected,
  items = [],
  hasNote,
  onSelect,
  onOpenItem,
  onAdd,
}: {
  day: JalaliDay;
  friday: boolean;
  isToday: boolean;
  isSelected: boolean;
  items?: DayItem[];
  hasNote: boolean;
  onSelect(day: JalaliDay): void;
  onOpenItem(item: DayItem, day: JalaliDay): void;
  onAdd(day: JalaliDay): void;
}) {
  const gregorian = toGregorian(day);
  const holiday = friday || items.some((item) => item.isHoliday);
  const withEmoji = items.filter((item) => item.emoji && item.source !== 'org');
  const plainPersonal = items.filter((item) => !item.emoji && item.source !== 'org');
  const dotKind = plainPersonal.length === 0 ? null : plainPersonal.some((item) => item.source === 'own') ? 'own' : 'shared';
  const label = [fullDate(day), ...items.map((item) => item.title), hasNote ? 'یادداشت دارد' : ''].filter(Boolean).join('، ');
  const className = ['calendar-day', holiday && 'holiday', isToday && 'today', isSelected && 'selected'].filter(Boolean).join(' ');
  return (
    <td className={className} aria-selected={isSelected}>
      <button type="button" className="calendar-day-button" aria-label={label} aria-current={isToday ? 'date' : undefined} onClick={() => onSelect(day)}>
        <span className="calendar-day-number">{persianNumber(day.day)}</span>
      </button>
      {/* Outside the button, whose spoken name (the full date) should hold all the text it shows. */}
      <span className="calendar-day-gregorian" aria-hidden="true">
        {persianNumber(gregorian.getDate())}
      </span>
      {hasNote && <span className="calendar-dot note" aria-hidden />}
      {dotKind && <span className={`calendar-dot personal ${dotKind}`} aria-hidden />}
      {withEmoji.length > 0 && (
        <span className="calendar-day-emojis">
          {withEmoji.map((item) => (
            <button key={item.id} type="button" title={item.title} aria-label={item.sharedBy ? `${item.title} (${item.sharedBy})` : item.title} onClick={() => onOpenItem(item, day)}>
              <EmojiImage emoji={item.emoji!} size={18} />
            </button>
          ))}
        </span>
      )}
      {withEmoji.length === 0 && (
        <button type="button" className="calendar-heart" aria-label={`افزودن تاریخ شخصی در ${dayAndMonth(day)}`} onClick={() => onAdd(day)}>
          <Heart aria-hidden size={14} fill="currentColor" />
        </button>
      )}
    </td>
  );
}

function SelectedDay({ day, items, onOpen, onAdd }: { day: JalaliDay; items: DayItem[]; onOpen(item: DayItem): void; onAdd(): void }) {
  return (
    <section className="calendar-list" aria-label={`رویدادهای ${fullDate(day)}`}>
      <header>
        <h2>{fullDate(day)}</h2>
        <button type="button" className="btn" onClick={onAdd}>
          <Plus aria-hidden size={16} /> افزودن تاریخ
        </button>
      </header>
      {items.length === 0 ? (
        <p className="calendar-muted">برای این روز رویدادی ثبت نشده است</p>
      ) : (
        <ul>
          {items.map((item) => (
            <li key={`${item.source}-${item.id}`} className={item.isHoliday ? 'holiday' : undefined}>
              {item.source === 'org' ? (
                <span>{item.title}</span>
              ) : (
                <button type="button" className="calendar-link" onClick={() => onOpen(item)}>
                  {item.emoji && <EmojiImage emoji={item.emoji} size={18} />} {item.title}
                </button>
              )}
              {item.sharedBy && <span className="calendar-muted"> — {item.sharedBy}</span>}
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

function OrgLists({
  month,
  items,
  selected,
  isAdmin,
  onSelect,
  onAdd,
  onEdit,
  onDelete,
}: {
  month: number;
  items: DayItem[];
  selected: number | null;
  isAdmin: boolean;
  onSelect(day: number): void;
  onAdd(): void;
  onEdit(event: DayItem): void;
  onDelete(event: DayItem): void;
}) {
  const org = items.filter((item) => item.source === 'org');
  const custom = org.filter((item) => item.isCustom);
  const occasions = org.filter((item) => !item.isCustom);
  const row = (item: DayItem, controls: boolean) => (
    <li key={item.id} className={[item.isHoliday && 'holiday', item.day === selected && 'current'].filter(Boolean).join(' ') || undefined}>
      <button type="button" className="calendar-link" onClick={() => onSelect(item.day)}>
        {`${persianNumber(item.day)} ${monthName(month)}: ${item.title}`}
      </button>
      {controls && (
        <span className="calendar-row-actions">
          <button type="button" className="btn btn-icon" aria-label="ویرایش رویداد" title="ویرایش رویداد" onClick={() => onEdit(item)}>
            <Pencil aria-hidden size={15} />
          </button>
          <button type="button" className="btn btn-icon" aria-label="حذف رویداد" title="حذف رویداد" onClick={() => onDelete(item)}>
            <Trash2 aria-hidden size={15} />
          </button>
        </span>
      )}
    </li>
  );
  return (
    <div className="calendar-lists">
      <section className="calendar-list" aria-label="رویدادهای سازمان">
        <header>
          <h2>رویدادهای سازمان</h2>
          {isAdmin && (
            <button type="button" className="btn" onClick={onAdd}>
              <Plus aria-hidden size={16} /> افزودن رویداد
            </button>
          )}
        </header>
        {custom.length === 0 ? <p className="calendar-muted">رویدادی ثبت نشده است</p> : <ul>{custom.map((item) => row(item, isAdmin))}</ul>}
      </section>
      <section className="calendar-list" aria-label="مناسبت‌های این ماه">
        <header>
          <h2>مناسبت‌های این ماه</h2>
        </header>
        {occasions.length === 0 ? <p className="calendar-muted">مناسبتی برای این ماه ثبت نشده است</p> : <ul>{occasions.map((item) => row(item, false))}</ul>}
      </section>
    </div>
  );
}

export const Component = CalendarPage;
