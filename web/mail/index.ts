/** Mail: the mailboxes, the list with search and filters, reading, actions, reminders and attachments. */
export { MailPage, MailPage as Component } from './mail-page';
export { MailSidebar } from './mail-sidebar';
export { mailKeys, mergeMessage, refetchLists, refetchMessage, type CachedMessage } from './queries';
export type { FullMessage, Mailbox, MessageSummary } from './api';
