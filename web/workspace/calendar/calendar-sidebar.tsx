import { useQuery } from '@tanstack/react-query';
import { CalendarDays } from 'lucide-react';
import { useMemo } from 'react';
import { Link } from 'react-router-dom';
import { jalaliText, toJalali } from './jalali';
import { dayAndMonth } from './labels';
import { upcomingDays } from './model';
import { orgEventsQuery, personalDatesQuery } from './queries';
import './calendar.css';

const dayLink = (date: string) => `/panel/calendar?date=${encodeURIComponent(date)}`;

/** The calendar's sidebar: today, then the next eight days of this Jalali year that have something on them. */
export function CalendarSidebar() {
  const today = useMemo(() => toJalali(new Date()), []);
  const events = useQuery(orgEventsQuery(today.year));
  const dates = useQuery(personalDatesQuery(today.year));
  const days = useMemo(() => upcomingDays(events.data ?? [], dates.data ?? [], today), [events.data, dates.data, today]);
  const loading = events.isPending || dates.isPending;
  return (
    <nav className="calendar-sidebar" aria-label="رویدادهای پیش رو">
      <h2>رویدادهای پیش رو</h2>
      <Link className="calendar-upcoming today" to={dayLink(jalaliText(today))}>
        <CalendarDays aria-hidden size={16} />
        {`امروز، ${dayAndMonth(today)}`}
      </Link>
      {loading ? (
        <p className="calendar-muted" role="status">
          در حال بارگذاری…
        </p>
      ) : days.length === 0 ? (
        <p className="calendar-muted">رویدادی در پیش نیست</p>
      ) : (
        <ul>
          {days.map(({ day, titles, isHoliday }) => (
            <li key={jalaliText(day)}>
              <Link className={`calendar-upcoming${isHoliday ? ' holiday' : ''}`} to={dayLink(jalaliText(day))}>
                <span className="calendar-upcoming-day">{dayAndMonth(day)}</span>
                <span className="calendar-upcoming-titles">{titles.join('، ')}</span>
              </Link>
            </li>
          ))}
        </ul>
      )}
    </nav>
  );
}

export default CalendarSidebar;
