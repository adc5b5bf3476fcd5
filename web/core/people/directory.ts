import { queryOptions } from '@tanstack/react-query';
import { z } from 'zod';
import { callEndpoint } from '../api/endpoint';
import { offsetPageSchema } from '../api/value-formats';

const nullableText = z.string().nullable().optional().transform((value) => value ?? null);

export const directoryUserSchema = z.object({ id: z.string(), fullName: nullableText, avatarUrl: nullableText });
export type DirectoryUser = z.infer<typeof directoryUserSchema>;

export const directoryGroupSchema = z.object({
  id: z.string(),
  name: z.string(),
  description: nullableText,
  avatarUrl: nullableText,
  memberCount: z.number().int(),
});
export type DirectoryGroup = z.infer<typeof directoryGroupSchema>;

const PAGE_LIMIT = 100;
const MOST_PAGES = 50;

/** Every page of an offset-paged list, until a page comes back empty or the total is reached. */
export async function fetchAllPages<T>(path: string, item: z.ZodType<T>, signal?: AbortSignal, mostPages = MOST_PAGES): Promise<T[]> {
  const schema = offsetPageSchema(item);
  const all: T[] = [];
  for (let page = 1; page <= mostPages; page += 1) {
    const answer = (await callEndpoint('main', { url: path, params: { page, limit: PAGE_LIMIT } }, schema, {}, signal)) as z.infer<typeof schema>;
    all.push(...(answer.items as T[]));
    if (answer.items.length === 0 || all.length >= answer.pageInfo.total) break;
  }
  return all;
}

export const directoryKeys = {
  users: () => ['/v1/users', 'directory'] as const,
  groups: () => ['/v1/groups', 'directory'] as const,
};

/** Everyone in the organization, shared by chat, mail and calls. */
export const userDirectoryQuery = () =>
  queryOptions({
    queryKey: directoryKeys.users(),
    queryFn: ({ signal }) => fetchAllPages('/v1/users', directoryUserSchema, signal),
    meta: { errorToast: true, errorToastMessage: 'خطا در دریافت لیست کاربران' },
  });

export const groupDirectoryQuery = () =>
  queryOptions({
    queryKey: directoryKeys.groups(),
    queryFn: ({ signal }) => fetchAllPages('/v1/groups', directoryGroupSchema, signal),
    meta: { errorToast: true, errorToastMessage: 'خطا در دریافت لیست گروه‌ها' },
  });
