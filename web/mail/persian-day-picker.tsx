import { DayPicker } from 'react-day-picker/persian';
import 'react-day-picker/style.css';

/** The Persian month grid; its code (with the Jalali date library) loads when a picker first opens. */
export default function PersianDayPicker({ selected, onSelect }: { selected: Date | undefined; onSelect(date: Date | undefined): void }) {
  return <DayPicker mode="single" selected={selected} defaultMonth={selected} onSelect={onSelect} />;
}
