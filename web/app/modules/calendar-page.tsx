// The calendar page is its own chunk; the route loads it from here.
export { CalendarPage, Component } from '../../workspace/calendar/calendar-page';
