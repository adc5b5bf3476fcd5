import { useQuery } from '@tanstack/react-query';
import { useState } from 'react';
import { toast } from 'sonner';
import { apiErrorCode, apiErrorMessage } from '../../core/api/api-error';
import * as api from '../api';
import { useChatSocket } from '../chat-context';
import { patchConversation } from '../conversation-cache';
import type { Conversation, Member } from '../model';
import {
  canAdministerConversation,
  canCurateOfficialChannel,
  canDeleteConversation,
  canManageConversationMembers,
  conversationTypeLabel,
  conversationTypeNoun,
  UNNAMED_USER,
} from '../presentation';
import { chatKeys, conversationsQuery, flattenConversations, membersQuery } from '../queries';
import { SHARED_SECTIONS, useCommonGroupConversations, useConversationSharedContent } from './shared-content';
import { AvatarField } from './avatar-field';
import { RemoveConversationDialog } from './remove-conversation-dialogs';
import { DialogActions, ModalDialog } from '../../core/dialog/modal-dialog';
import { UserPicker } from './user-picker';

export const NAME_MAX = 80;
export const DESCRIPTION_MAX = 280;

/** The first problem with edited details, or null when they can be saved. */
export function detailsProblem(name: string, description: string): string | null {
  if (name.trim() === '') return 'نام نمی‌تواند خالی باشد';
  if (name.trim().length > NAME_MAX) return 'حداکثر 80 کاراکتر';
  if (description.trim().length > DESCRIPTION_MAX) return 'حداکثر 280 کاراکتر';
  return null;
}

function EditDetails({ conversation, onDone }: { conversation: Conversation; onDone: () => void }) {
  const chat = useChatSocket();
  const [name, setName] = useState(conversation.name ?? '');
  const [description, setDescription] = useState(conversation.description ?? '');
  const [isOfficial, setOfficial] = useState(conversation.isOfficial);
  const [avatar, setAvatar] = useState<File | null>(null);
  const [saving, setSaving] = useState(false);
  const problem = detailsProblem(name, description);
  const patch = (fields: Partial<Conversation>) => patchConversation(chat.client, conversation.id, (item) => ({ ...item, ...fields }));

  const save = async () => {
    const changed: Parameters<typeof api.updateConversation>[1] = {};
    if (name.trim() !== (conversation.name ?? '')) changed.name = name.trim();
    if (description.trim() !== (conversation.description ?? '')) changed.description = description.trim() || null;
    if (isOfficial !== conversation.isOfficial) changed.isOfficial = isOfficial;
    setSaving(true);
    try {
      if (Object.keys(changed).length > 0) {
        const updated = await api.updateConversation(conversation.id, changed);
        patch({
          name: updated.name,
          description: updated.description,
          avatarUrl: updated.avatarUrl,
          colorIndex: updated.colorIndex,
          isOfficial: updated.isOfficial,
        });
        toast.success('اطلاعات مکالمه به‌روز شد');
      }
      if (avatar) {
        try {
          const { avatarUrl } = await api.uploadConversationAvatar(conversation.id, avatar);
          patch({ avatarUrl });
          toast.success('آواتار به‌روز شد');
        } catch {
          toast.error('خطا در آپلود آواتار');
        }
      }
      onDone();
    } catch (error) {
      toast.error(apiErrorMessage(error));
    } finally {
      setSaving(false);
    }
  };
  const dropAvatar = async () => {
    try {
      await api.removeConversationAvatar(conversation.id);
      patch({ avatarUrl: null });
      toast.success('آواتار حذف شد');
    } catch {
      toast.error('خطا در حذف آواتار');
    }
  };

  return (
    <form
      className="chat-edit-details"
      aria-label="ویرایش اطلاعات"
      onSubmit={(event) => {
        event.preventDefault();
        if (!problem) void save();
      }}
    >
      <label className="field">
        نام
        <input value={name} onChange={(event) => setName(event.target.value)} />
      </label>
      <label className="field">
        توضیحات (اختیاری)
        <textarea value={description} placeholder="درباره‌ی این گروه..." onChange={(event) => setDescription(event.target.value)} />
      </label>
      {canCurateOfficialChannel(conversation, chat.profileRole) && (
        <label className="field chat-switch">
          <input type="checkbox" role="switch" checked={isOfficial} onChange={(event) => setOfficial(event.target.checked)} />
          کانال رسمی
        </label>
      )}
      <AvatarField file={avatar} onChange={setAvatar} />
      {conversation.avatarUrl && (
        <button type="button" className="btn-link" onClick={() => void dropAvatar()}>
          حذف آواتار
        </button>
      )}
      {problem && (
        <p className="form-error" role="alert">
          {problem}
        </p>
      )}
      <p className="help">تغییرات بلافاصله برای همه‌ی اعضا نمایش داده می‌شود.</p>
      <div className="dialog-actions">
        <button type="submit" className="btn btn-primary" disabled={saving || problem !== null}>
          {saving ? 'در حال ذخیره...' : 'ذخیره تغییرات'}
        </button>
        <button type="button" className="btn" onClick={onDone}>
          انصراف
        </button>
      </div>
    </form>
  );
}

function Members({ conversation, nameOf }: { conversation: Conversation; nameOf: (userId: string) => string }) {
  const chat = useChatSocket();
  const members = useQuery(membersQuery(conversation.id));
  const [adding, setAdding] = useState(false);
  const [removing, setRemoving] = useState<Member | null>(null);
  const manage = canManageConversationMembers(conversation, chat.profileRole);
  const refresh = () => {
    void chat.client.invalidateQueries({ queryKey: chatKeys.members(conversation.id) });
    void chat.client.invalidateQueries({ queryKey: chatKeys.conversations() });
  };
  const add = async (userId: string) => {
    setAdding(false);
    try {
      await api.addMember(conversation.id, { userId });
      refresh();
      toast.success(`${nameOf(userId)} اضافه شد`);
    } catch (error) {
      toast.error(apiErrorCode(error) === 'CONFLICT' ? 'این کاربر از قبل عضو است' : apiErrorMessage(error));
    }
  };
  const remove = async (member: Member) => {
    setRemoving(null);
    try {
      await api.removeMember(conversation.id, member.userId);
      chat.client.setQueryData<Member[]>(chatKeys.members(conversation.id), (current) => current?.filter((item) => item.userId !== member.userId));
      void chat.client.invalidateQueries({ queryKey: chatKeys.conversations() });
      toast.success(`${nameOf(member.userId)} حذف شد`);
    } catch (error) {
      toast.error(apiErrorMessage(error));
    }
  };
  const list = members.data ?? [];
  return (
    <section aria-label="اعضا" className="chat-members">
      <h4>اعضا</h4>
      <ul>
        {list.map((member) => (
          <li key={member.userId}>
            <span>
              {member.user?.fullName?.trim() || nameOf(member.userId)}
              {member.userId === chat.userId && ' (شما)'}
            </span>
            {member.role === 'admin' && <span className="chat-badge">ادمین</span>}
            {manage && member.userId !== chat.userId && (
              <button type="button" className="btn-link" aria-label={`حذف عضو ${nameOf(member.userId)}`} onClick={() => setRemoving(member)}>
                حذف عضو
              </button>
            )}
          </li>
        ))}
      </ul>
      {manage && (
        <button type="button" className="btn" onClick={() => setAdding(true)}>
          افزودن عضو
        </button>
      )}
      <ModalDialog open={adding} onOpenChange={setAdding} title="افزودن عضو">
        <UserPicker label="کاربران" selected={new Set()} onToggle={(userId) => void add(userId)} exclude={new Set(list.map((member) => member.userId))} />
        <button type="button" className="btn" onClick={() => setAdding(false)}>
          انصراف
        </button>
      </ModalDialog>
      <ModalDialog
        open={removing !== null}
        onOpenChange={(open) => !open && setRemoving(null)}
        alert
        title="حذف عضو"
        description={removing ? `آیا از حذف ${nameOf(removing.userId)} از این مکالمه اطمینان دارید؟` : ''}
      >
        <DialogActions danger label="حذف عضو" onConfirm={() => removing && void remove(removing)} />
      </ModalDialog>
    </section>
  );
}

function SharedContentSections({ conversation, peerId }: { conversation: Conversation; peerId: string | null }) {
  const { data } = useQuery(conversationsQuery());
  const { content, truncated } = useConversationSharedContent(conversation.id, true);
  const common = useCommonGroupConversations(flattenConversations(data), peerId);
  return (
    <section aria-label="محتوای مشترک" className="chat-shared">
      {SHARED_SECTIONS.map(({ key, title }) => (
        <details key={key}>
          <summary>{`${title} (${content[key].length})`}</summary>
          <ul>
            {content[key].map((item) =>
              'url' in item ? (
                <li key={`${item.messageId}-${item.url}`}>
                  <a href={item.url} target="_blank" rel="noopener noreferrer">
                    {item.label}
                  </a>{' '}
                  <span className="chat-muted">{item.host}</span>
                </li>
              ) : (
                <li key={`${item.messageId}-${item.id}`}>{item.fileName}</li>
              ),
            )}
          </ul>
        </details>
      ))}
      <details>
        <summary>{`گروه‌های مشترک (${common.length})`}</summary>
        <ul>
          {common.map((group) => (
            <li key={group.id}>{group.name?.trim() || 'مکالمه'}</li>
          ))}
        </ul>
      </details>
      {truncated && <p className="chat-muted">موارد قدیمی‌تر بررسی نشده است</p>}
    </section>
  );
}

/** The conversation's information: its details (editable by administrators), members, and leaving or deleting it. */
export function InfoPanel({ conversation, title, nameOf }: { conversation: Conversation; title: string; nameOf: (userId: string) => string }) {
  const chat = useChatSocket();
  const [editing, setEditing] = useState(false);
  const [removing, setRemoving] = useState(false);
  const editable = (conversation.type === 'group' || conversation.type === 'channel') && canAdministerConversation(conversation, chat.profileRole);
  const noun = conversationTypeNoun(conversation.type);
  return (
    <aside className="chat-side-panel" aria-label="اطلاعات مکالمه">
      <header>
        <h3>{title}</h3>
        <button type="button" className="btn-link" onClick={() => chat.ui.openPanel(null)}>
          بستن
        </button>
      </header>
      {conversation.avatarUrl && <img className="chat-info-avatar" src={conversation.avatarUrl} alt="" />}
      <p className="chat-muted">{conversationTypeLabel(conversation.type)}</p>
      {conversation.description && <p>{conversation.description}</p>}
      {editing ? (
        <EditDetails conversation={conversation} onDone={() => setEditing(false)} />
      ) : (
        editable && (
          <button type="button" className="btn" onClick={() => setEditing(true)}>
            ویرایش اطلاعات
          </button>
        )
      )}
      {conversation.type === 'direct' && <SharedContentSections conversation={conversation} peerId={conversation.peer?.id ?? null} />}
      {conversation.type !== 'saved' && <Members conversation={conversation} nameOf={nameOf} />}
      {conversation.type !== 'saved' && (
        <button type="button" className="btn btn-danger" onClick={() => setRemoving(true)}>
          {canDeleteConversation(conversation, chat.profileRole) ? `حذف ${noun}` : `خروج از ${noun}`}
        </button>
      )}
      <RemoveConversationDialog conversation={conversation} title={title} open={removing} onOpenChange={setRemoving} />
    </aside>
  );
}
