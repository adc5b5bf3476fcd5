import { render } from '@testing-library/react';
import type { Editor } from '@tiptap/react';
import { describe, expect, it } from 'vitest';
import { STILL_UPLOADING } from './attachments';
import { sendRefusal, type SendInput } from './send-checks';
import { TemplatePreview } from './template-dialog';

const editor = (html: string, isEmpty = false) => ({ getHTML: () => html, isEmpty }) as unknown as Editor;
const KEY = btoa(String.fromCharCode(...new Uint8Array(32).fill(7)));
const ready: SendInput = { editor: editor('<p>متن</p>'), to: ['u1'], subject: 'موضوع', encrypt: false, keyText: '', attachments: [] };
const uploading = { id: 'temp-1', name: 'a.pdf', sizeBytes: 1, mimeType: 'application/pdf', uploading: true };

describe('the checks before a send', () => {
  it.each([
    ['no editor', { editor: null }, 'ویرایشگر آماده نیست'],
    ['a lone empty paragraph', { editor: editor('<p></p>') }, 'محتوای پیام الزامی است'],
    ['a reply without its parent', { parentId: '' }, 'شناسه پیام اصلی یافت نشد'],
    ['no "to"', { to: [] }, 'حداقل یک گیرنده الزامی است'],
    ['a blank subject', { subject: '  ' }, 'موضوع پیام الزامی است'],
    ['a reply has no subject to check', { subject: null }, null],
    ['encrypting without a key', { encrypt: true }, 'کلید خصوصی الزامی است'],
    ['encrypting with a bad key', { encrypt: true, keyText: 'not a key' }, 'کلید خصوصی نامعتبر است'],
    ['encrypting with a good key', { encrypt: true, keyText: KEY }, null],
    ['a file still uploading', { attachments: [uploading] }, STILL_UPLOADING],
    ['the first refusal wins', { to: [], subject: '' }, 'حداقل یک گیرنده الزامی است'],
  ])('%s', (_name, change: Partial<SendInput>, refusal) => {
    expect(sendRefusal({ ...ready, ...change })).toBe(refusal);
  });
});

describe('a template preview', () => {
  it('shows other people\'s HTML without its scripts and handlers', () => {
    const { container } = render(<TemplatePreview content={'<p>سلام</p><img src="x" onerror="alert(1)"><script>alert(2)</script><a href="javascript:alert(3)">پیوند</a>'} />);
    expect(container.textContent).toContain('سلام');
    expect(container.querySelector('script')).toBeNull();
    expect(container.querySelector('[onerror]')).toBeNull();
    expect(container.querySelector('a')?.getAttribute('href') ?? '').not.toContain('javascript:');
  });
});
