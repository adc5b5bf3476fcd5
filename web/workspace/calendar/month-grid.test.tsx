import { render, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { MonthGrid } from './calendar-page';

const AZAR_1405 = { year: 1405, month: 9 };

function renderAzar() {
  render(
    <MonthGrid
      {...AZAR_1405}
      today={{ ...AZAR_1405, day: 24 }}
      selected={{ ...AZAR_1405, day: 24 }}
      items={[]}
      marked={new Set()}
      onSelect={() => {}}
      onOpenItem={() => {}}
      onAdd={() => {}}
    />,
  );
  return screen.getByRole('grid', { name: 'آذر ۱۴۰۵' });
}

describe('the month grid', () => {
  // Azar 1405 runs from 22 November to 21 December 2026.
  it.each([
    { day: 'یکشنبه ۱ آذر ۱۴۰۵', jalali: '۱', gregorian: '۲۲' },
    { day: 'سه‌شنبه ۱۰ آذر ۱۴۰۵', jalali: '۱۰', gregorian: '۱' },
    { day: 'سه‌شنبه ۲۴ آذر ۱۴۰۵', jalali: '۲۴', gregorian: '۱۵' },
    { day: 'دوشنبه ۳۰ آذر ۱۴۰۵', jalali: '۳۰', gregorian: '۲۱' },
  ])('shows $day with its Jalali and Gregorian day numbers in Persian digits', ({ day, jalali, gregorian }) => {
    const grid = renderAzar();
    const button = within(grid).getByRole('button', { name: day });
    expect(button.querySelector('.calendar-day-number')!.textContent).toBe(jalali);
    expect(button.closest('td')!.querySelector('.calendar-day-gregorian')!.textContent).toBe(gregorian);
  });

  it('writes no Latin digit anywhere in the month', () => {
    expect(renderAzar().textContent).not.toMatch(/[0-9]/);
  });
});
