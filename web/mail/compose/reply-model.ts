import type { FullMessage } from '../api';

export type ReplyMode = 'reply' | 'reply-all';

const RE = 'Re: ';

/** "Re: " and the parent's subject, once; "Re: بدون موضوع" when the parent has none. */
export function replySubject(parent: string | null): string {
  const subject = parent?.trim() ?? '';
  if (subject === '') return `${RE}بدون موضوع`;
  return subject.startsWith(RE) ? subject : `${RE}${subject}`;
}

/**
 * Who a reply goes to at first: the sender (unless it is me); for reply-all, a copy to every
 * other "to" and every "cc" recipient, each once, never me nor the sender.
 */
export function replyRecipients(message: Pick<FullMessage, 'sender' | 'recipients'>, me: string, mode: ReplyMode): { to: string[]; cc: string[] } {
  const sender = message.sender.id;
  const to = sender === me ? [] : [sender];
  if (mode === 'reply') return { to, cc: [] };
  const cc: string[] = [];
  for (const recipient of message.recipients) {
    if (recipient.recipientType === 'bcc') continue;
    const id = recipient.userId;
    if (id !== me && id !== sender && !cc.includes(id)) cc.push(id);
  }
  return { to, cc };
}
