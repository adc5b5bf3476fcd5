import { Pencil, Plus, Trash2, Users } from 'lucide-react';
import { useState } from 'react';
import { ListFrame, RowActionsMenu } from '../../core/lists';
import { useNarrowLayout } from '../../core/shell/layout';
import { SeededAvatar, useServerPagedList } from './admin-ui';
import { adminGroupsQuery, type Group } from './api';
import { CreateGroupDialog, DeleteGroupDialog, EditGroupDialog } from './group-dialogs';
import { MembersDialog } from './members-dialog';

/** `/account/groups`: the organization's groups, paged and searched on the server. */
export function GroupsPage() {
  const narrow = useNarrowLayout();
  const { list, rows, searchText, setSearchText, page, pages, total, setPage } = useServerPagedList(adminGroupsQuery);
  const [creating, setCreating] = useState(false);
  const [editing, setEditing] = useState<Group | null>(null);
  const [deleting, setDeleting] = useState<Group | null>(null);
  const [membersOf, setMembersOf] = useState<Group | null>(null);

  return (
    <div className="admin-page">
      <ListFrame
        label="گروه‌ها"
        columns={['گروه', 'اعضا', 'عملیات']}
        search={{ value: searchText, onChange: setSearchText, placeholder: 'جستجو در گروه‌ها...' }}
        actions={
          <>
            {list.isFetching && !list.isLoading && <span className="spinner admin-spinner" role="status" aria-label="در حال جستجو" />}
            <button type="button" className="btn btn-primary" onClick={() => setCreating(true)}>
              <Plus size={16} aria-hidden="true" />
              {narrow ? 'افزودن' : 'افزودن گروه'}
            </button>
          </>
        }
        loading={list.isLoading}
        skeletonRows={5}
        empty={<p>هیچ گروهی وجود ندارد</p>}
        pager={{ total, itemLabel: 'گروه', page, pages, onPage: setPage }}
      >
        {rows.map((group) => (
          <tr key={group.id}>
            <td>
              <div className="admin-person">
                <SeededAvatar seed={group.id} pictureUrl={group.avatarUrl} label={group.name} />
                <div className="admin-person-text">
                  <span>{group.name}</span>
                  {group.description && <span className="admin-muted">{group.description}</span>}
                </div>
              </div>
            </td>
            <td>{`${group.memberCount} عضو`}</td>
            <td>
              <RowActionsMenu
                actions={[
                  { label: 'مدیریت اعضا', icon: <Users size={14} aria-hidden="true" />, onSelect: () => setMembersOf(group) },
                  { label: 'ویرایش', icon: <Pencil size={14} aria-hidden="true" />, onSelect: () => setEditing(group) },
                  { label: 'حذف', icon: <Trash2 size={14} aria-hidden="true" />, danger: true, onSelect: () => setDeleting(group) },
                ]}
              />
            </td>
          </tr>
        ))}
      </ListFrame>
      <CreateGroupDialog open={creating} onOpenChange={setCreating} />
      <EditGroupDialog group={editing} onOpenChange={(open) => !open && setEditing(null)} />
      <DeleteGroupDialog group={deleting} onOpenChange={(open) => !open && setDeleting(null)} />
      <MembersDialog group={membersOf} onOpenChange={(open) => !open && setMembersOf(null)} />
    </div>
  );
}

export const Component = GroupsPage;
