import { useMutation, useQueryClient } from '@tanstack/react-query';
import { Pencil, KeyRound, Plus, Trash2 } from 'lucide-react';
import { useState } from 'react';
import { toast } from 'sonner';
import { operationErrorText } from '../../core/api/operation-error';
import { USER_CHANGE_REFUSALS } from './user-refusals';
import { ListFrame, RowActionsMenu, Switch, type RowAction } from '../../core/lists';
import { useAuth } from '../../core/session/auth-provider';
import { useNarrowLayout } from '../../core/shell/layout';
import { SeededAvatar, useServerPagedList } from './admin-ui';
import { adminUsersQuery, refreshUserLists, setUserActive, type AdministeredUser } from './api';
import { displayName } from './forms';
import { DeleteUserDialog, PasswordDialog, UserDialog } from './user-dialogs';

const COLUMNS = ['کاربر', 'ایمیل', 'شماره تماس', 'واحد/دپارتمان', 'نقش', 'وضعیت', 'عملیات'] as const;

/** `/account/users`: the organization's people, paged and searched on the server. */
export function UsersPage() {
  const client = useQueryClient();
  const { profile } = useAuth();
  const narrow = useNarrowLayout();
  const { list, rows, searchText, setSearchText, page, pages, total, setPage } = useServerPagedList(adminUsersQuery);
  const [editing, setEditing] = useState<{ user: AdministeredUser | null } | null>(null);
  const [passwordFor, setPasswordFor] = useState<AdministeredUser | null>(null);
  const [deleting, setDeleting] = useState<AdministeredUser | null>(null);

  const toggle = useMutation({
    mutationFn: (user: AdministeredUser) => setUserActive(user.id, !user.isActive),
    meta: { errorToast: true },
    onSuccess: async (user) => {
      toast.success(user.isActive ? 'کاربر فعال شد' : 'کاربر غیرفعال شد');
      await refreshUserLists(client);
    },
    onError: (error) => {
      const text = operationErrorText(error, { fallback: 'خطا در به‌روزرسانی کاربر', byCode: USER_CHANGE_REFUSALS });
      if (text) toast.error(text);
    },
  });

  return (
    <div className="admin-page">
      <ListFrame
        label="کاربران"
        columns={COLUMNS}
        search={{ value: searchText, onChange: setSearchText, placeholder: 'جستجو در کاربران...' }}
        actions={
          <>
            {list.isFetching && !list.isLoading && <span className="spinner admin-spinner" role="status" aria-label="در حال جستجو" />}
            <button type="button" className="btn btn-primary" onClick={() => setEditing({ user: null })}>
              <Plus size={16} aria-hidden="true" />
              {narrow ? 'افزودن' : 'افزودن کاربر'}
            </button>
          </>
        }
        loading={list.isLoading}
        skeletonRows={5}
        empty={<p>هیچ کاربری وجود ندارد</p>}
        pager={{ total, itemLabel: 'کاربر', page, pages, onPage: setPage }}
      >
        {rows.map((user) => {
          const self = user.id === profile?.id;
          const name = displayName(user.fullName);
          const actions: RowAction[] = [
            { label: 'ویرایش', icon: <Pencil size={14} aria-hidden="true" />, onSelect: () => setEditing({ user }) },
            ...(self
              ? []
              : [
                  { label: 'تغییر رمز', icon: <KeyRound size={14} aria-hidden="true" />, onSelect: () => setPasswordFor(user) },
                  { label: 'حذف', icon: <Trash2 size={14} aria-hidden="true" />, danger: true, onSelect: () => setDeleting(user) },
                ]),
          ];
          const switching = toggle.isPending && toggle.variables?.id === user.id;
          return (
            <tr key={user.id}>
              <td>
                <div className="admin-person">
                  <SeededAvatar seed={user.id} pictureUrl={user.avatarUrl} label={name} />
                  <span>{name}</span>
                </div>
              </td>
              <td className="admin-ltr">{user.email}</td>
              <td className="admin-ltr">{user.phone ?? '-'}</td>
              <td>{user.unit ?? '-'}</td>
              <td>
                <span className={user.role === 'admin' ? 'admin-badge admin-badge-strong' : 'admin-badge'}>{user.role === 'admin' ? 'ادمین' : 'کاربر'}</span>
              </td>
              <td>
                {switching ? (
                  <span className="spinner admin-spinner" role="status" aria-label={`در حال تغییر وضعیت ${name}`} />
                ) : (
                  <Switch
                    checked={user.isActive}
                    label={`فعال بودن ${name}`}
                    disabled={self}
                    title={self ? 'حساب خودتان را نمی‌توانید غیرفعال کنید' : undefined}
                    onCheckedChange={() => toggle.mutate(user)}
                  />
                )}
              </td>
              <td>
                <RowActionsMenu actions={actions} />
              </td>
            </tr>
          );
        })}
      </ListFrame>
      <UserDialog
        open={editing !== null}
        user={editing?.user ?? null}
        isSelf={editing?.user?.id === profile?.id}
        onOpenChange={(open) => !open && setEditing(null)}
      />
      <PasswordDialog user={passwordFor} onOpenChange={(open) => !open && setPasswordFor(null)} />
      <DeleteUserDialog user={deleting} onOpenChange={(open) => !open && setDeleting(null)} />
    </div>
  );
}

export const Component = UsersPage;
