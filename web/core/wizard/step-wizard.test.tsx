import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { StepWizard } from './step-wizard';

type Id = 'members' | 'info';

function Wizard({ onSubmit, busy = false, start = 'members', initialName = '' }: { onSubmit: () => void; busy?: boolean; start?: Id; initialName?: string }) {
  const [step, setStep] = useState<Id>(start);
  const [name, setName] = useState(initialName);
  return (
    <StepWizard<Id>
      steps={[
        { id: 'members', label: 'اعضا', content: <p>اعضا را اضافه کنید</p> },
        {
          id: 'info',
          label: 'اطلاعات',
          canAdvance: name.trim().length >= 2,
          content: <input aria-label="عنوان گروه" value={name} onChange={(event) => setName(event.target.value)} />,
        },
      ]}
      current={step}
      onStepChange={setStep}
      submitLabel="ایجاد گروه"
      busyLabel="در حال ایجاد..."
      onSubmit={onSubmit}
      busy={busy}
      stepper
    />
  );
}

describe('the step wizard', () => {
  it('moves on, back, and submits from the last step only once it may', async () => {
    const onSubmit = vi.fn();
    render(<Wizard onSubmit={onSubmit} />);
    expect(screen.getByRole('region', { name: 'اعضا' })).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'قبلی' })).toBeNull();
    expect(screen.getByText('اعضا', { selector: 'li' }).getAttribute('aria-current')).toBe('step');

    await userEvent.click(screen.getByRole('button', { name: 'بعدی' }));
    const submit = screen.getByRole('button', { name: 'ایجاد گروه' });
    expect(submit).toHaveProperty('disabled', true);
    await userEvent.type(screen.getByRole('textbox', { name: 'عنوان گروه' }), 'طراحی');
    await userEvent.click(submit);
    expect(onSubmit).toHaveBeenCalledTimes(1);

    await userEvent.click(screen.getByRole('button', { name: 'قبلی' }));
    expect(screen.getByRole('region', { name: 'اعضا' })).toBeTruthy();
  });

  it('holds the submit button, with its busy text, and the way back while busy', () => {
    render(<Wizard onSubmit={() => {}} busy start="info" initialName="طراحی" />);
    expect(screen.getByRole('button', { name: 'در حال ایجاد...' })).toHaveProperty('disabled', true);
    expect(screen.getByRole('button', { name: 'قبلی' })).toHaveProperty('disabled', true);
  });
});
