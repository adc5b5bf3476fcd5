/** Chat: conversations, messages and the live channel. */
export { ChatPage, ChatPage as Component } from './ui/chat-page';
export { ChatProviders, ChatSocketProvider, useChatSocket } from './chat-context';
export { chatKeys } from './queries';
export { useTotalUnread } from './ui/unread-title';
export type { Conversation, Message } from './model';
