import { describe, expect, it } from 'vitest';
import type { FullMessage } from '../api';
import { replyRecipients, replySubject } from './reply-model';

const recipient = (userId: string, recipientType: 'to' | 'cc' | 'bcc') => ({ userId, user: { fullName: userId }, recipientType, read: false });
const message = (sender: string, recipients: FullMessage['recipients']) => ({ sender: { id: sender, fullName: sender, avatarUrl: null }, recipients });

describe('a reply', () => {
  it.each([
    ['گزارش', 'Re: گزارش'],
    ['Re: گزارش', 'Re: گزارش'],
    [null, 'Re: بدون موضوع'],
    ['   ', 'Re: بدون موضوع'],
  ])('to the subject %j is titled %j', (parent, subject) => {
    expect(replySubject(parent)).toBe(subject);
  });

  it.each([
    { name: 'reply goes to the sender only', mode: 'reply' as const, sender: 'ali', to: [], cc: [], expected: { to: ['ali'], cc: [] } },
    {
      name: 'reply-all copies the others once, without me, the sender or blind copies',
      mode: 'reply-all' as const,
      sender: 'ali',
      to: ['me', 'sara', 'ali'],
      cc: ['reza', 'sara'],
      bcc: ['zahra'],
      expected: { to: ['ali'], cc: ['sara', 'reza'] },
    },
    { name: 'to my own message has no "to"', mode: 'reply-all' as const, sender: 'me', to: ['sara'], cc: [], expected: { to: [], cc: ['sara'] } },
  ])('$name', ({ mode, sender, to, cc, bcc = [], expected }) => {
    const recipients = [...to.map((id) => recipient(id, 'to')), ...cc.map((id) => recipient(id, 'cc')), ...bcc.map((id) => recipient(id, 'bcc'))];
    expect(replyRecipients(message(sender, recipients), 'me', mode)).toEqual(expected);
  });
});
