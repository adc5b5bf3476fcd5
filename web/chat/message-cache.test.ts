import { describe, expect, it } from 'vitest';
import { replaceOptimisticMessage, setMessageStatus } from './message-cache';
import type { Message } from './model';
import { chatKeys, type MessagesData } from './queries';
import { aConversation, aMessage, cacheWith, page } from './test-data';

const CONVERSATION = 'conv-1';
const older = aMessage({ id: 'older', content: '<p>قبلی</p>', createdAt: '2026-12-01T10:00:00.000Z' });

function cacheOf(message: Message) {
  const client = cacheWith([aConversation({ id: CONVERSATION })], { conversationId: CONVERSATION, pages: [page([older, message])] });
  const read = () => client.getQueryData<MessagesData>(chatKeys.messages(CONVERSATION))!;
  let told = 0;
  client.getQueryCache().subscribe((event) => {
    if (event.type === 'updated') told += 1;
  });
  return { client, read, told: () => told };
}

const sent = aMessage({ id: 'm1', content: '<p>سلام</p>', createdAt: '2026-12-01T10:05:00.000Z' });

describe('settling a sent message in the cache', () => {
  it.each([
    {
      name: 'the live channel brought the server copy first: the answer changes nothing',
      cached: sent,
      act: (client: ReturnType<typeof cacheWith>) => replaceOptimisticMessage(client, CONVERSATION, 'm1', { ...sent }),
      expected: null,
    },
    {
      name: 'the optimistic copy is still marked: the server copy takes its place',
      cached: { ...sent, _status: 'sending' as const },
      act: (client: ReturnType<typeof cacheWith>) => replaceOptimisticMessage(client, CONVERSATION, 'm1', { ...sent }),
      expected: sent,
    },
    {
      name: 'the server changed the text: its copy wins',
      cached: sent,
      act: (client: ReturnType<typeof cacheWith>) => replaceOptimisticMessage(client, CONVERSATION, 'm1', { ...sent, content: '<p>سلام!</p>' }),
      expected: { ...sent, content: '<p>سلام!</p>' },
    },
    {
      name: 'clearing a mark the message no longer has changes nothing',
      cached: sent,
      act: (client: ReturnType<typeof cacheWith>) => setMessageStatus(client, CONVERSATION, 'm1', undefined),
      expected: null,
    },
    {
      name: 'a failed send is marked failed',
      cached: { ...sent, _status: 'sending' as const },
      act: (client: ReturnType<typeof cacheWith>) => setMessageStatus(client, CONVERSATION, 'm1', 'failed'),
      expected: { ...sent, _status: 'failed' },
    },
    {
      name: 'a delivered send loses its mark',
      cached: { ...sent, _status: 'sending' as const },
      act: (client: ReturnType<typeof cacheWith>) => setMessageStatus(client, CONVERSATION, 'm1', undefined),
      expected: sent,
    },
  ])('$name', ({ cached, act, expected }) => {
    const { client, read, told } = cacheOf(cached);
    const before = read();
    act(client);
    if (expected === null) {
      // Nothing new for the screens to compare and draw again.
      expect(read()).toBe(before);
      expect(told()).toBe(0);
    } else {
      // Newest first on the page; the other message keeps its object.
      expect(read().pages[0]!.items).toEqual([expected, older]);
      expect(read().pages[0]!.items[1]).toBe(before.pages[0]!.items[1]);
      expect(told()).toBeGreaterThan(0);
    }
  });
});
