import { keepPreviousData, queryOptions, type QueryClient } from '@tanstack/react-query';
import { z } from 'zod';
import { callEndpoint } from '../../core/api/endpoint';
import { offsetPageSchema } from '../../core/api/value-formats';
import { directoryUserSchema, userDirectoryQuery } from '../../core/people/directory';

const nullableText = z.string().nullable().optional().transform((value) => value ?? null);

export const administeredUserSchema = z.object({
  id: z.string(),
  fullName: nullableText,
  email: z.string(),
  phone: nullableText,
  unit: nullableText,
  role: z.enum(['admin', 'user']),
  isActive: z.boolean(),
  avatarUrl: nullableText,
});
export type AdministeredUser = z.infer<typeof administeredUserSchema>;
export type UserRole = AdministeredUser['role'];

export const groupSchema = z.object({
  id: z.string(),
  name: z.string(),
  description: nullableText,
  avatarUrl: nullableText,
  memberCount: z.number().int(),
});
export type Group = z.infer<typeof groupSchema>;

export const GROUP_ROLES = ['reader', 'sender', 'admin'] as const;
export type GroupRole = (typeof GROUP_ROLES)[number];

export const groupMemberSchema = z.object({
  id: z.string(),
  userId: z.string().nullable(),
  role: z.enum(GROUP_ROLES),
  user: z.object({ id: z.string(), fullName: nullableText, avatarUrl: nullableText }).nullable(),
});
export type GroupMember = z.infer<typeof groupMemberSchema>;

export const ADMIN_PAGE_LIMIT = 10;

const usersPage = offsetPageSchema(administeredUserSchema);
const groupsPage = offsetPageSchema(groupSchema);

export interface ListParams {
  page: number;
  search: string;
}

const listParams = ({ page, search }: ListParams) => ({
  page,
  limit: ADMIN_PAGE_LIMIT,
  ...(search.trim() ? { search: search.trim() } : {}),
});

export const adminKeys = {
  users: (params: ListParams) => ['/v1/admin/users', { page: params.page, limit: ADMIN_PAGE_LIMIT, search: params.search.trim() }] as const,
  groups: (params: ListParams) => ['/v1/groups', { page: params.page, limit: ADMIN_PAGE_LIMIT, search: params.search.trim() }] as const,
  members: (groupId: string) => [`/v1/groups/${groupId}/members`] as const,
};

/** One page of the organization's people; the previous page stays on screen while the next loads. */
export const adminUsersQuery = (params: ListParams) =>
  queryOptions({
    queryKey: adminKeys.users(params),
    queryFn: ({ signal }) => callEndpoint('main', { url: '/v1/admin/users', params: listParams(params) }, usersPage, {}, signal),
    placeholderData: keepPreviousData,
    meta: { errorToast: true, errorToastMessage: 'خطا در دریافت لیست کاربران' },
  });

export const adminGroupsQuery = (params: ListParams) =>
  queryOptions({
    queryKey: adminKeys.groups(params),
    queryFn: ({ signal }) => callEndpoint('main', { url: '/v1/groups', params: listParams(params) }, groupsPage, {}, signal),
    placeholderData: keepPreviousData,
    meta: { errorToast: true, errorToastMessage: 'خطا در دریافت لیست گروه‌ها' },
  });

const PAGE_LIMIT = 100;
const MOST_PAGES = 50;

/**
 * Every row of an offset-paged list, 100 a page and 50 pages at most: the first page tells the
 * total, then the other pages are asked for all at once; the rows stop at the first empty page.
 */
export async function fetchPagesAtOnce<T>(path: string, item: z.ZodType<T>, signal?: AbortSignal): Promise<T[]> {
  const schema = offsetPageSchema(item);
  const fetchPage = (page: number) =>
    callEndpoint('main', { url: path, params: { page, limit: PAGE_LIMIT } }, schema, {}, signal) as Promise<{ items: T[]; pageInfo: { total: number } }>;
  const first = await fetchPage(1);
  const pages = Math.min(MOST_PAGES, Math.ceil(first.pageInfo.total / PAGE_LIMIT));
  if (first.items.length === 0 || pages <= 1) return first.items;
  const rest = await Promise.all(Array.from({ length: pages - 1 }, (_, index) => fetchPage(index + 2)));
  const all = [...first.items];
  for (const answer of rest) {
    if (answer.items.length === 0) break;
    all.push(...answer.items);
  }
  return all;
}

/** Every member of a group. */
export const groupMembersQuery = (groupId: string) =>
  queryOptions({
    queryKey: adminKeys.members(groupId),
    queryFn: ({ signal }) => fetchPagesAtOnce(`/v1/groups/${groupId}/members`, groupMemberSchema, signal),
    meta: { errorToast: true, errorToastMessage: 'خطا در دریافت لیست اعضا' },
  });

/** The whole user directory (shared with chat and mail under its key), its pages asked for at once. */
export const wholeUserDirectoryQuery = () =>
  queryOptions({ ...userDirectoryQuery(), queryFn: ({ signal }) => fetchPagesAtOnce('/v1/users', directoryUserSchema, signal) });

export interface UserFields {
  fullName: string;
  email: string;
  phone: string;
  unit: string;
  role: UserRole;
}

const orNull = (text: string) => (text.trim() === '' ? null : text.trim());

export const addUser = (fields: UserFields & { password: string }) =>
  callEndpoint(
    'main',
    {
      method: 'POST',
      url: '/v1/admin/users',
      data: { fullName: fields.fullName.trim(), email: fields.email.trim(), password: fields.password, phone: orNull(fields.phone), unit: orNull(fields.unit), role: fields.role },
    },
    administeredUserSchema,
  );

export const editUser = (id: string, fields: UserFields) =>
  callEndpoint(
    'main',
    {
      method: 'PATCH',
      url: `/v1/admin/users/${id}`,
      data: { fullName: fields.fullName.trim(), email: fields.email.trim(), phone: orNull(fields.phone), unit: orNull(fields.unit), role: fields.role },
    },
    administeredUserSchema,
  );

export const setUserActive = (id: string, isActive: boolean) =>
  callEndpoint('main', { method: 'PATCH', url: `/v1/admin/users/${id}`, data: { isActive } }, administeredUserSchema);

export const setUserPassword = (id: string, password: string) =>
  callEndpoint<unknown>('main', { method: 'POST', url: `/v1/admin/users/${id}/password`, data: { password } });

export const deleteUser = (id: string) => callEndpoint<unknown>('main', { method: 'DELETE', url: `/v1/admin/users/${id}` });

export const createGroup = (fields: { name: string; description: string; path?: string }) =>
  callEndpoint(
    'main',
    {
      method: 'POST',
      url: '/v1/groups',
      data: { name: fields.name.trim(), description: orNull(fields.description), ...(fields.path ? { path: fields.path } : {}) },
    },
    groupSchema,
  );

export const editGroup = (id: string, fields: { name: string; description: string; avatarUrl: string | null }) =>
  callEndpoint(
    'main',
    { method: 'PATCH', url: `/v1/groups/${id}`, data: { name: fields.name.trim(), description: orNull(fields.description), avatarUrl: fields.avatarUrl } },
    groupSchema,
  );

export const deleteGroup = (id: string) => callEndpoint<unknown>('main', { method: 'DELETE', url: `/v1/groups/${id}` });

export const addMember = (groupId: string, userId: string, role: GroupRole) =>
  callEndpoint('main', { method: 'POST', url: `/v1/groups/${groupId}/members`, data: { userId, role } }, groupMemberSchema);

export const changeMemberRole = (groupId: string, memberId: string, role: GroupRole) =>
  callEndpoint('main', { method: 'PATCH', url: `/v1/groups/${groupId}/members/${memberId}`, data: { role } }, groupMemberSchema);

export const removeMember = (groupId: string, memberId: string) =>
  callEndpoint<unknown>('main', { method: 'DELETE', url: `/v1/groups/${groupId}/members/${memberId}` });

const startsWith = (prefix: string) => ({ predicate: (query: { queryKey: readonly unknown[] }) => query.queryKey[0] === prefix });

/** After a change of people: the administered lists and the user directory chat and mail read. */
export const refreshUserLists = (client: QueryClient) =>
  Promise.all([client.invalidateQueries(startsWith('/v1/admin/users')), client.invalidateQueries(startsWith('/v1/users'))]);

/** After a change of groups: every group list, the directory's among them. */
export const refreshGroupLists = (client: QueryClient) => client.invalidateQueries(startsWith('/v1/groups'));

/** After a membership change: that group's members and the group lists (their member counts). */
export const refreshMembership = (client: QueryClient, groupId: string) =>
  Promise.all([client.invalidateQueries({ queryKey: adminKeys.members(groupId) }), refreshGroupLists(client)]);
