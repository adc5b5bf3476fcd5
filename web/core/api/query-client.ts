import { MutationCache, QueryCache, QueryClient, type Mutation, type Query } from '@tanstack/react-query';
import { toast } from 'sonner';
import { apiErrorMessage, isToastworthyError } from './api-error';

declare module '@tanstack/react-query' {
  interface Register {
    queryMeta: { errorToast?: boolean; errorToastMessage?: string };
    mutationMeta: { errorToast?: boolean; errorToastMessage?: string };
  }
}

type ToastMeta = { errorToast?: boolean; errorToastMessage?: string } | undefined;

function toastFailure(error: unknown, meta: ToastMeta, notify: (message: string) => void): void {
  if (!isToastworthyError(error)) return;
  notify(meta?.errorToastMessage ?? apiErrorMessage(error));
}

/** Whether a failed query should be toasted: only when its options ask for it. */
export function shouldToastQueryError(query: Pick<Query, 'meta'>): boolean {
  return query.meta?.errorToast === true;
}

/** A failed mutation toasts when asked, or when it was left without an error handler of its own. */
export function shouldToastMutationError(mutation: Pick<Mutation<unknown, unknown, unknown>, 'meta' | 'options'>): boolean {
  const asked = mutation.meta?.errorToast;
  return asked === true || (asked === undefined && !mutation.options.onError);
}

/** The main window's one cache, with its defaults and error-toast policy. */
export function createQueryClient(notify: (message: string) => void = (message) => toast.error(message)): QueryClient {
  return new QueryClient({
    queryCache: new QueryCache({
      onError: (error, query) => {
        if (shouldToastQueryError(query)) toastFailure(error, query.meta, notify);
      },
    }),
    mutationCache: new MutationCache({
      onError: (error, _variables, _context, mutation) => {
        if (shouldToastMutationError(mutation)) toastFailure(error, mutation.meta, notify);
      },
    }),
    defaultOptions: {
      queries: {
        staleTime: 30_000,
        gcTime: 300_000,
        retry: false,
        // Chat is kept live by its own channel; mail and notifications catch up on focus.
        refetchOnWindowFocus: (query) => query.queryKey[0] !== 'chat',
      },
      mutations: { retry: false },
    },
  });
}

let shared: QueryClient | null = null;

/** The main window's cache, for code that runs outside React (sign-out, organization switch). */
export function setSharedQueryClient(client: QueryClient): void {
  shared = client;
}

export function getSharedQueryClient(): QueryClient | null {
  return shared;
}
