import { QueryClientProvider } from '@tanstack/react-query';
import { renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { describe, expect, it } from 'vitest';
import { aConversation, cacheWith, ME, PEER } from '../chat/test-data';
import { userDirectoryQuery } from '../core/people/directory';
import { useCallTitle } from './names';

describe('the call title', () => {
  const direct = aConversation({ id: 'dm-1', type: 'direct', name: null, peer: { id: PEER, fullName: 'علی رضایی', avatarUrl: null } });
  const group = aConversation({ id: 'group-1', type: 'group', name: 'تیم آلبرز' });

  it.each([
    { name: 'the person called sees the caller of a direct call answered without a name', conversationId: 'dm-1', given: null, title: 'علی رضایی' },
    { name: 'a group call answered without a name shows the group', conversationId: 'group-1', given: null, title: 'تیم آلبرز' },
    { name: 'a name given at the start wins', conversationId: 'dm-1', given: 'گفتگوی کاری', title: 'گفتگوی کاری' },
    { name: 'an unknown conversation reads "تماس"', conversationId: 'gone', given: null, title: 'تماس' },
  ])('$name', ({ conversationId, given, title }) => {
    const client = cacheWith([direct, group]);
    client.setQueryData(userDirectoryQuery().queryKey, []);
    const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={client}>{children}</QueryClientProvider>;
    const { result } = renderHook(() => useCallTitle(conversationId, given, ME), { wrapper });
    expect(result.current).toBe(title);
  });
});
