import { useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { toast } from 'sonner';
import { useUserDirectory } from '../../core/people/use-user-directory';
import { StepWizard, type WizardStep } from '../../core/wizard/step-wizard';
import { useChatSocket } from '../chat-context';
import { AvatarField } from './avatar-field';
import { createDirectConversation, createGroupOrChannel } from './conversation-actions';
import { ModalDialog } from '../../core/dialog/modal-dialog';
import { UserPicker } from './user-picker';

type WizardType = 'group' | 'channel' | 'dm';
type Step = 'type' | 'members' | 'info';

const TYPES: readonly { id: WizardType; label: string; hint: string; adminOnly?: boolean }[] = [
  { id: 'group', label: 'گروه', hint: 'گفتگوی دو طرفه با چند کاربر' },
  { id: 'channel', label: 'کانال', hint: 'اطلاعرسانی یک‌طرفه', adminOnly: true },
  { id: 'dm', label: 'پیام مستقیم', hint: 'مکالمه با یک کاربر' },
];

export const NAME_MIN = 2;

/** "مکالمه جدید": the type, then the people, then (for groups and channels) the details. */
export function NewConversationDialog({ open, onOpenChange }: { open: boolean; onOpenChange: (open: boolean) => void }) {
  const chat = useChatSocket();
  const navigate = useNavigate();
  const directory = useUserDirectory();
  const [step, setStep] = useState<Step>('type');
  const [type, setType] = useState<WizardType>('group');
  const [selectedUserIds, setSelected] = useState<ReadonlySet<string>>(new Set());
  const [dmUserId, setDmUserId] = useState<string | null>(null);
  const [name, setName] = useState('');
  const [description, setDescription] = useState('');
  const [avatarFile, setAvatarFile] = useState<File | null>(null);
  const [isOfficial, setOfficial] = useState(false);
  const [busy, setBusy] = useState(false);

  const reset = () => {
    setStep('type');
    setSelected(new Set());
    setDmUserId(null);
    setName('');
    setDescription('');
    setAvatarFile(null);
    setOfficial(false);
  };
  const close = (next: boolean) => {
    if (!next) reset();
    onOpenChange(next);
  };
  const finish = (id: string) => {
    close(false);
    navigate(`/panel/chat/${id}`);
  };
  const submit = async () => {
    setBusy(true);
    try {
      if (type === 'dm') {
        if (!dmUserId) return;
        const user = directory.get(dmUserId);
        const conversation = await createDirectConversation(chat.client, dmUserId, user && { id: user.id, fullName: user.fullName, avatarUrl: user.avatarUrl });
        finish(conversation.id);
        return;
      }
      const conversation = await createGroupOrChannel(
        { client: chat.client, toasts: toast },
        { type, name, description, memberIds: [...selectedUserIds], isOfficial, avatarFile },
      );
      if (conversation) finish(conversation.id);
    } catch {
      toast.error('خطا در ایجاد مکالمه');
    } finally {
      setBusy(false);
    }
  };

  const toggle = (userId: string) => {
    if (type === 'dm') return setDmUserId((current) => (current === userId ? null : userId));
    setSelected((current) => {
      const next = new Set(current);
      if (!next.delete(userId)) next.add(userId);
      return next;
    });
  };
  const nameValid = name.trim().length >= NAME_MIN;

  const typeStep: WizardStep<Step> = {
    id: 'type',
    label: 'نوع',
    hideActions: true,
    content: (
      <>
        <p>نوع مکالمه را انتخاب کنید</p>
        <div role="radiogroup" aria-label="نوع مکالمه" className="chat-wizard-types">
          {TYPES.filter((item) => !item.adminOnly || chat.profileRole === 'admin').map((item) => (
            <button
              key={item.id}
              type="button"
              role="radio"
              aria-checked={type === item.id}
              onClick={() => {
                setType(item.id);
                setStep('members');
              }}
            >
              <strong>{item.label}</strong>
              <span className="chat-muted">{item.hint}</span>
            </button>
          ))}
        </div>
      </>
    ),
  };
  const membersStep: WizardStep<Step> = {
    id: 'members',
    label: 'اعضا',
    // A direct conversation ends here, once its one person is chosen.
    canAdvance: type !== 'dm' || dmUserId !== null,
    content: (
      <>
        <p>{type === 'dm' ? 'کاربر را انتخاب کنید' : 'اعضا را اضافه کنید'}</p>
        {type !== 'dm' && <p className="chat-muted">می‌توانید بعداً نیز اعضا را اضافه کنید</p>}
        <UserPicker
          label="کاربران"
          selected={type === 'dm' ? new Set(dmUserId ? [dmUserId] : []) : selectedUserIds}
          onToggle={toggle}
          exclude={new Set([chat.userId])}
        />
      </>
    ),
  };
  const infoStep: WizardStep<Step> = {
    id: 'info',
    label: 'اطلاعات',
    canAdvance: nameValid,
    content: (
      <>
        <label className="field">
          نام
          <input value={name} placeholder="مثال: تیم فنی" maxLength={80} onChange={(event) => setName(event.target.value)} />
        </label>
        <label className="field">
          توضیحات
          <textarea value={description} maxLength={280} onChange={(event) => setDescription(event.target.value)} />
        </label>
        <AvatarField file={avatarFile} onChange={setAvatarFile} />
        {type === 'channel' && (
          <label className="field chat-switch">
            <input type="checkbox" role="switch" checked={isOfficial} onChange={(event) => setOfficial(event.target.checked)} />
            کانال رسمی
            <span className="help">کانال‌های رسمی با نشان تأیید در فهرست گفتگوها مشخص می‌شوند.</span>
          </label>
        )}
      </>
    ),
  };

  return (
    <ModalDialog open={open} onOpenChange={close} title="مکالمه جدید">
      <StepWizard
        steps={type === 'dm' ? [typeStep, membersStep] : [typeStep, membersStep, infoStep]}
        current={step}
        onStepChange={setStep}
        submitLabel="ایجاد"
        onSubmit={() => void submit()}
        busy={busy}
      />
    </ModalDialog>
  );
}
