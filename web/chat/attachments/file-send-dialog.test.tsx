import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { acceptPicked } from './file-picking';
import { FileSendDialog, fileSendTitle, SEND_AS_DOCUMENT_KEY } from './file-send-dialog';

const jpeg = new File(['j'], 'photo.jpg', { type: 'image/jpeg' });
const pdf = new File(['p'], 'report.pdf', { type: 'application/pdf' });

afterEach(() => localStorage.clear());

describe('file-send dialog', () => {
  it.each([
    { intents: ['photo'], title: 'ارسال تصویر' },
    { intents: ['video'], title: 'ارسال ویدیو' },
    { intents: ['audio'], title: 'ارسال صوت' },
    { intents: ['file'], title: 'ارسال فایل' },
    { intents: ['photo', 'file', 'file'], title: 'ارسال ۳ فایل' },
  ] as const)('is titled $title for $intents', ({ intents, title }) => {
    expect(fileSendTitle(intents)).toBe(title);
  });

  it.each([
    { name: 'as media', toggle: false, remember: true, intents: ['photo', 'file'], stored: 'false' },
    { name: 'all as files, remembered', toggle: true, remember: true, intents: ['file', 'file'], stored: 'true' },
    { name: 'without remembering', toggle: true, remember: false, intents: ['file', 'file'], stored: null },
  ])('sends $name with the caption', async ({ toggle, remember, intents, stored }) => {
    localStorage.setItem(SEND_AS_DOCUMENT_KEY, 'false');
    const onSend = vi.fn();
    render(<FileSendDialog files={[jpeg, pdf]} onFilesChange={() => {}} onAddFiles={() => {}} onSend={onSend} onClose={() => {}} />);
    expect(screen.getByRole('dialog', { name: 'ارسال ۲ فایل' })).toBeTruthy();
    if (toggle) await userEvent.click(screen.getByRole('button', { name: 'ارسال به‌عنوان فایل' }));
    if (remember) await userEvent.click(screen.getByRole('checkbox', { name: 'این انتخاب را به خاطر بسپار' }));
    await userEvent.type(screen.getByRole('textbox', { name: 'کپشن' }), 'گزارش');
    await userEvent.click(screen.getByRole('button', { name: 'ارسال' }));
    expect(onSend).toHaveBeenCalledWith({ files: [{ file: jpeg, intent: intents[0] }, { file: pdf, intent: intents[1] }], caption: 'گزارش' });
    expect(localStorage.getItem(SEND_AS_DOCUMENT_KEY)).toBe(stored);
  });

  it('starts from the remembered choice to send everything as files', () => {
    localStorage.setItem(SEND_AS_DOCUMENT_KEY, 'true');
    render(<FileSendDialog files={[jpeg]} onFilesChange={() => {}} onAddFiles={() => {}} onSend={() => {}} onClose={() => {}} />);
    expect(screen.getByRole('dialog', { name: 'ارسال فایل' })).toBeTruthy();
    expect(screen.getByRole('button', { name: 'ارسال به‌عنوان رسانه' })).toBeTruthy();
  });
});

describe('picking files', () => {
  it('refuses what is over its limit when picked, by name, and keeps the rest', () => {
    const big = { name: 'huge.zip', size: 25_000_000, type: 'application/zip' } as File;
    const bigPhoto = { name: 'big.jpg', size: 15_000_000, type: 'image/jpeg' } as File;
    const refusals: [string, { description: string }][] = [];
    expect(acceptPicked([big, pdf, bigPhoto], (message, options) => refusals.push([message, options]))).toEqual([pdf, bigPhoto]);
    expect(refusals).toEqual([['حجم فایل نباید بیشتر از ۲۰ مگابایت باشد', { description: 'huge.zip' }]]);
  });
});
