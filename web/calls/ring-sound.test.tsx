import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { chatKeys } from '../chat/queries';
import { incomingRingSound } from './call-sounds';
import { IncomingRingSound } from './ring-sound';

const PAST = '2000-01-01T00:00:00.000Z';
const FUTURE = '2999-01-01T00:00:00.000Z';

function conversation(membership: { notificationLevel: 'all' | 'mentions' | 'none'; mutedUntil: string | null } | null) {
  return {
    id: 'c1',
    type: 'direct',
    name: null,
    createdBy: 'u',
    createdAt: PAST,
    updatedAt: PAST,
    memberCount: 2,
    unreadCount: 0,
    lastMessage: null,
    membership: membership && { role: 'member', isArchived: false, ...membership },
  };
}

afterEach(() => vi.restoreAllMocks());

describe('the incoming ring sound', () => {
  it.each([
    { name: 'rings for a conversation notifying of everything', dnd: [false, null], membership: { notificationLevel: 'all', mutedUntil: null }, rings: true },
    { name: 'rings for a conversation this window does not know', dnd: [false, null], membership: undefined, rings: true },
    { name: 'rings when the membership is unknown', dnd: [false, null], membership: null, rings: true },
    { name: 'is silent under do-not-disturb without an end', dnd: [true, null], membership: undefined, rings: false },
    { name: 'is silent under do-not-disturb that ends later', dnd: [true, FUTURE], membership: undefined, rings: false },
    { name: 'is silent under do-not-disturb with an unreadable end', dnd: [true, 'soon'], membership: undefined, rings: false },
    { name: 'rings once do-not-disturb has ended', dnd: [true, PAST], membership: undefined, rings: true },
    { name: 'rings once a mute has ended', dnd: [false, null], membership: { notificationLevel: 'all', mutedUntil: PAST }, rings: true },
    { name: 'is silent while muted', dnd: [false, null], membership: { notificationLevel: 'all', mutedUntil: FUTURE }, rings: false },
    { name: 'is silent with an unreadable mute', dnd: [false, null], membership: { notificationLevel: 'all', mutedUntil: 'later' }, rings: false },
    { name: 'is silent for mentions only', dnd: [false, null], membership: { notificationLevel: 'mentions', mutedUntil: null }, rings: false },
  ] as const)('$name', ({ dnd, membership, rings }) => {
    const start = vi.spyOn(incomingRingSound, 'start').mockImplementation(() => undefined);
    const stop = vi.spyOn(incomingRingSound, 'stop').mockImplementation(() => undefined);
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    client.setQueryData(chatKeys.settings(), { dndEnabled: dnd[0], dndUntil: dnd[1] });
    if (membership !== undefined) client.setQueryData(chatKeys.conversations(), [{ items: [conversation(membership)], pageInfo: { nextCursor: null, hasMore: false } }]);
    const view = render(
      <QueryClientProvider client={client}>
        <IncomingRingSound conversationId="c1" />
      </QueryClientProvider>,
    );
    expect(start).toHaveBeenCalledTimes(rings ? 1 : 0);
    view.unmount();
    expect(stop).toHaveBeenCalledTimes(rings ? 1 : 0);
  });
});
