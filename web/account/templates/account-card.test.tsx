import * as Dialog from '@radix-ui/react-dialog';
import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { AccountCard, CardFormEnd, cardDate } from './account-card';

describe('an account card', () => {
  it('shows its title, chip, text, details and Jalali creation date in that order', () => {
    render(
      <ul>
        <AccountCard title="امضای اصلی" chip="پیش‌فرض" text="با احترام" details={<small>آخرین استفاده: —</small>} createdAt="2026-12-15T08:00:00.000Z">
          <button type="button">ویرایش</button>
        </AccountCard>
      </ul>,
    );
    const card = screen.getByRole('listitem');
    expect(Array.from(card.querySelectorAll('strong, .mail-chip, p, small, button'), (element) => element.textContent)).toEqual([
      'امضای اصلی',
      'پیش‌فرض',
      'با احترام',
      'آخرین استفاده: —',
      'ایجاد شده: ۲۴ آذر ۱۴۰۵',
      'ویرایش',
    ]);
  });

  it('leaves out a missing chip and text', () => {
    render(
      <ul>
        <AccountCard title="قالب" chip="" text={null} createdAt="2026-12-15T08:00:00.000Z" />
      </ul>,
    );
    expect(screen.getByRole('listitem').querySelector('.mail-chip, p')).toBeNull();
    expect(cardDate('2025-03-21T12:00:00.000Z')).toBe('۱ فروردین ۱۴۰۴');
  });
});

function Form({ error, busy }: { error: string | null; busy: boolean }) {
  const [open, setOpen] = useState(true);
  return (
    <Dialog.Root open={open} onOpenChange={setOpen}>
      <Dialog.Content aria-describedby={undefined}>
        <Dialog.Title>امضا</Dialog.Title>
        <form>
          <CardFormEnd error={error} submitLabel="ذخیره" busy={busy} />
        </form>
      </Dialog.Content>
    </Dialog.Root>
  );
}

describe("the end of a card's form", () => {
  it.each([
    { error: null, busy: false },
    { error: 'لطفاً نام امضا را وارد کنید', busy: true },
  ])('shows the error "$error" and a submit button disabled while busy ($busy)', ({ error, busy }) => {
    render(<Form error={error} busy={busy} />);
    expect(screen.queryByRole('alert')?.textContent ?? null).toBe(error);
    expect(screen.getByRole('button', { name: 'ذخیره' })).toHaveProperty('disabled', busy);
  });

  it('closes the dialog with "انصراف"', async () => {
    render(<Form error={null} busy={false} />);
    await userEvent.click(screen.getByRole('button', { name: 'انصراف' }));
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
