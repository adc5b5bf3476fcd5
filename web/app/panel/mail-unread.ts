import { useQuery } from '@tanstack/react-query';
import { z } from 'zod';
import { callEndpoint } from '../../core/api/endpoint';

const countsSchema = z.looseObject({ unread: z.number().int().nonnegative() });

/** The unread mail count for the rail badge; null while unknown. */
export function useMailUnread(): number | null {
  const counts = useQuery({
    queryKey: ['mail', 'counts'],
    queryFn: ({ signal }) => callEndpoint('main', { url: '/v1/mail/messages/counts' }, countsSchema, {}, signal),
    staleTime: 3000,
  });
  return counts.data?.unread ?? null;
}
