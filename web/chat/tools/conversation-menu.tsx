import { EllipsisVertical } from 'lucide-react';
import * as Menu from '@radix-ui/react-dropdown-menu';
import { useState } from 'react';
import { toast } from 'sonner';
import { markRead } from '../chat-actions';
import { useChatSocket } from '../chat-context';
import type { Conversation } from '../model';
import { canDeleteConversation, conversationTypeNoun } from '../presentation';
import { changeConversationState, type StateChange } from './conversation-actions';
import { RemoveConversationDialog } from './remove-conversation-dialogs';
import { isMuted, MUTE_CHOICES } from './sidebar-model';

/** A conversation's menu in the sidebar: read, mute, archive, and leave or delete. */
export function ConversationMenu({ conversation, title }: { conversation: Conversation; title: string }) {
  const chat = useChatSocket();
  const [removing, setRemoving] = useState(false);
  const change = (state: StateChange) => void changeConversationState({ client: chat.client, toasts: toast }, conversation, state);
  const noun = conversationTypeNoun(conversation.type);
  const archived = conversation.membership?.isArchived === true;
  return (
    <>
      <Menu.Root dir="rtl">
        <Menu.Trigger className="chat-row-menu" aria-label={`گزینه‌های ${title}`}>
          <EllipsisVertical size={18} aria-hidden />
        </Menu.Trigger>
        <Menu.Portal>
          <Menu.Content className="menu" align="start">
            {conversation.unreadCount > 0 && conversation.lastMessage && (
              <Menu.Item className="menu-item" onSelect={() => void markRead(chat.deps, conversation.id, conversation.lastMessage!.id)}>
                علامت‌گذاری به‌عنوان خوانده‌شده
              </Menu.Item>
            )}
            {isMuted(conversation, Date.now()) ? (
              <Menu.Item className="menu-item" onSelect={() => change({ kind: 'unmute' })}>
                روشن کردن اعلان‌ها
              </Menu.Item>
            ) : (
              <Menu.Sub>
                <Menu.SubTrigger className="menu-item">بی‌صدا کردن</Menu.SubTrigger>
                <Menu.Portal>
                  <Menu.SubContent className="menu">
                    {MUTE_CHOICES.map((choice) => (
                      <Menu.Item key={choice.label} className="menu-item" onSelect={() => change({ kind: 'mute', ms: choice.ms })}>
                        {choice.label}
                      </Menu.Item>
                    ))}
                  </Menu.SubContent>
                </Menu.Portal>
              </Menu.Sub>
            )}
            <Menu.Item className="menu-item" onSelect={() => change({ kind: 'archive', archived: !archived })}>
              {archived ? 'خارج کردن از بایگانی' : 'بایگانی کردن'}
            </Menu.Item>
            {conversation.type !== 'saved' && (
              <>
                <Menu.Separator className="menu-separator" />
                <Menu.Item className="menu-item" onSelect={() => setRemoving(true)}>
                  {canDeleteConversation(conversation, chat.profileRole) ? `حذف ${noun}` : `خروج از ${noun}`}
                </Menu.Item>
              </>
            )}
          </Menu.Content>
        </Menu.Portal>
      </Menu.Root>
      <RemoveConversationDialog conversation={conversation} title={title} open={removing} onOpenChange={setRemoving} />
    </>
  );
}
