import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { Pencil, Trash2, X } from 'lucide-react';
import { useCallback, useEffect, useMemo, useState } from 'react';
import { toast } from 'sonner';
import { operationErrorText } from '../../core/api/operation-error';
import { UUID_PATTERN } from '../../core/api/value-formats';
import { ListFrame, pageOf } from '../../core/lists';
import { AdminDialog, DialogActionRow, SeededAvatar, useDeletion } from './admin-ui';
import { addMembers } from './add-members';
import {
  changeMemberRole,
  groupMembersQuery,
  wholeUserDirectoryQuery,
  refreshMembership,
  removeMember,
  type Group,
  type GroupMember,
  type GroupRole,
} from './api';
import { additionSummary, displayName, membersFooter } from './forms';
import { GROUP_ROLE_OPTIONS, roleLabel } from './group-roles';
import { PeoplePicker, toggled } from './people-picker';
import { foldForSearch } from '../../core/format/search-text';

function RoleSelect({ value, onChange, label, disabled }: { value: GroupRole; onChange: (role: GroupRole) => void; label: string; disabled?: boolean }) {
  return (
    <select aria-label={label} value={value} disabled={disabled} onChange={(event) => onChange(event.target.value as GroupRole)}>
      {GROUP_ROLE_OPTIONS.map((option) => (
        <option key={option.id} value={option.id}>
          {`${option.label} — ${option.hint}`}
        </option>
      ))}
    </select>
  );
}

/** "مدیریت اعضای گروه": every member, additions several at once, roles and removals. */
export function MembersDialog({ group, onOpenChange }: { group: Group | null; onOpenChange: (open: boolean) => void }) {
  const client = useQueryClient();
  const open = group !== null;
  const groupId = group?.id ?? '';
  const members = useQuery({ ...groupMembersQuery(groupId), enabled: open });
  const directory = useQuery({ ...wholeUserDirectoryQuery(), enabled: open });
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());
  const [role, setRole] = useState<GroupRole>('reader');
  const toggle = useCallback((id: string) => setSelected((current) => toggled(current, id)), []);
  const [formError, setFormError] = useState<string | null>(null);
  const [searchText, setSearchText] = useState('');
  const [page, setPage] = useState(1);
  const [editingId, setEditingId] = useState<string | null>(null);
  const [removing, setRemoving] = useState<GroupMember | null>(null);
  useEffect(() => {
    setSelected(new Set());
    setRole('reader');
    setFormError(null);
    setSearchText('');
    setPage(1);
    setEditingId(null);
    setRemoving(null);
  }, [groupId]);

  const all = members.data ?? [];
  const memberIds = useMemo(() => new Set(all.map((member) => member.userId)), [all]);
  const candidates = useMemo(() => (directory.data ?? []).filter((person) => !memberIds.has(person.id)), [directory.data, memberIds]);
  // Someone chosen who is no longer offered (added meanwhile, or a member already) is no longer chosen.
  useEffect(() => {
    const offered = new Set(candidates.map((person) => person.id));
    setSelected((current) => ([...current].every((id) => offered.has(id)) ? current : new Set([...current].filter((id) => offered.has(id)))));
  }, [candidates]);
  const searching = searchText.trim() !== '';
  const matching = useMemo(() => {
    const needle = foldForSearch(searchText);
    return needle ? all.filter((member) => foldForSearch(displayName(member.user?.fullName)).includes(needle)) : all;
  }, [all, searchText]);
  const shown = pageOf(matching, page);

  const add = useMutation({
    mutationFn: (userIds: string[]) => addMembers(groupId, userIds, role),
    onSuccess: async (result) => {
      const summary = additionSummary(result.added.length, result.added.length + result.failed.length);
      if (summary) toast[summary.kind](summary.text);
      for (const text of result.failureTexts) toast.error(text);
      // Those that failed stay chosen, so they can be tried again; the ones found to be members
      // already leave the choice once the refreshed list no longer offers them.
      setSelected(new Set(result.failed));
      await refreshMembership(client, groupId);
    },
  });
  const submitAdd = () => {
    const userIds = [...selected];
    if (userIds.length === 0) return setFormError('حداقل یک کاربر باید انتخاب شود');
    if (!userIds.every((id) => UUID_PATTERN.test(id))) return setFormError('لطفاً کاربران معتبر انتخاب کنید');
    setFormError(null);
    add.mutate(userIds);
  };

  const changeRole = useMutation({
    mutationFn: ({ member, next }: { member: GroupMember; next: GroupRole }) => changeMemberRole(groupId, member.id, next),
    meta: { errorToast: true },
    onSuccess: async () => {
      toast.success('سطح دسترسی با موفقیت به‌روزرسانی شد');
      setEditingId(null);
      await refreshMembership(client, groupId);
    },
    onError: (error) => {
      const text = operationErrorText(error, { fallback: 'خطا در به‌روزرسانی سطح دسترسی' });
      if (text) toast.error(text);
    },
  });

  const remove = useDeletion({
    remove: () => removeMember(groupId, removing!.id),
    refresh: () => refreshMembership(client, groupId),
    close: () => setRemoving(null),
    texts: { done: 'عضو با موفقیت حذف شد', gone: 'این عضویت پیش‌تر حذف شده بود', fallback: 'خطا در حذف عضو' },
  });

  const addLabel = add.isPending ? 'در حال افزودن...' : selected.size > 0 ? `افزودن ${selected.size} عضو` : 'افزودن عضو';
  return (
    <AdminDialog
      open={open}
      wide
      onOpenChange={onOpenChange}
      title={`مدیریت اعضای گروه ${group?.name ?? ''}`}
      description="مشاهده، افزودن، ویرایش و حذف اعضای این گروه"
    >
      <section className="admin-section" aria-label="افزودن عضو جدید">
        <h3>افزودن عضو جدید</h3>
        <PeoplePicker
          label="کاربران"
          searchPlaceholder="جستجو در کاربران..."
          people={candidates}
          selected={selected}
          loading={directory.isLoading || members.isLoading}
          onToggle={toggle}
        />
        {selected.size === 0 && <span className="admin-hint">کاربران را انتخاب کنید</span>}
        <label className="field">
          سطح دسترسی
          <RoleSelect value={role} onChange={setRole} label="سطح دسترسی" />
          <span className="admin-hint">مدیر گروه را اداره می‌کند، نویسنده پیام می‌فرستد و بیننده فقط می‌تواند مشاهده کند</span>
        </label>
        {formError && (
          <span className="admin-field-error" role="alert">
            {formError}
          </span>
        )}
        <div>
          <button type="button" className="btn btn-primary" disabled={add.isPending} onClick={submitAdd}>
            {addLabel}
          </button>
        </div>
      </section>

      <ListFrame
        label="اعضای گروه"
        columns={['آواتار', 'نام', 'سطح دسترسی', 'عملیات']}
        search={{
          value: searchText,
          placeholder: 'جستجو در اعضا...',
          onChange: (text) => {
            setSearchText(text);
            setPage(1);
          },
        }}
        actions={
          searching ? (
            <button type="button" className="btn icon-btn" aria-label="پاک کردن جستجو" onClick={() => setSearchText('')}>
              <X size={16} aria-hidden="true" />
            </button>
          ) : undefined
        }
        loading={members.isLoading}
        skeletonRows={0}
        empty={<p>{members.isLoading ? 'در حال بارگذاری...' : searching ? 'نتیجه‌ای یافت نشد' : 'این گروه هیچ عضوی ندارد'}</p>}
        pager={{ total: matching.length, itemLabel: 'عضو', page: shown.page, pages: shown.pages, onPage: setPage }}
      >
        {shown.rows.map((member) => {
          const name = displayName(member.user?.fullName);
          const editing = editingId === member.id;
          return (
            <tr key={member.id}>
              <td>
                <SeededAvatar seed={member.userId ?? member.id} pictureUrl={member.user?.avatarUrl} label={name} />
              </td>
              <td>{name}</td>
              <td>
                {editing ? (
                  <RoleSelect
                    value={member.role}
                    label={`سطح دسترسی ${name}`}
                    disabled={changeRole.isPending}
                    onChange={(next) => changeRole.mutate({ member, next })}
                  />
                ) : (
                  <span className="admin-person">
                    <span className={member.role === 'reader' ? 'admin-badge' : 'admin-badge admin-badge-strong'}>{roleLabel(member.role)}</span>
                    <button type="button" className="btn icon-btn" aria-label={`ویرایش سطح دسترسی ${name}`} onClick={() => setEditingId(member.id)}>
                      <Pencil size={14} aria-hidden="true" />
                    </button>
                  </span>
                )}
              </td>
              <td>
                <button type="button" className="btn icon-btn" aria-label={`حذف ${name} از گروه`} onClick={() => setRemoving(member)}>
                  <Trash2 size={14} aria-hidden="true" />
                </button>
              </td>
            </tr>
          );
        })}
      </ListFrame>
      {!members.isLoading && <p className="admin-muted">{membersFooter(shown.rows.length, matching.length, all.length, searching)}</p>}

      <AdminDialog
        open={removing !== null}
        alert
        onOpenChange={(next) => !next && !remove.isPending && setRemoving(null)}
        title="تأیید حذف عضو"
        description="آیا از حذف این عضو از گروه اطمینان دارید؟ این عمل قابل بازگشت نیست."
      >
        <DialogActionRow danger label="حذف عضو" busyLabel="در حال حذف..." busy={remove.isPending} onConfirm={() => remove.mutate()} />
      </AdminDialog>
    </AdminDialog>
  );
}
