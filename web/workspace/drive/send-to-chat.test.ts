import { describe, expect, it, vi } from 'vitest';
import { OFFLINE_TRANSFER, sendFileToChats, sendReport, type SendToChatDeps } from './send-to-chat';
import { driveNode } from './test-nodes';

const node = driveNode({ id: 'n1', name: 'گزارش.pdf' });

/** A chat whose steps fail for the conversations named, recording every call. */
function fakeChat(failPostIn: string[] = [], failTicket = false) {
  const calls: string[] = [];
  let made = 0;
  const deps: SendToChatDeps = {
    online: () => true,
    ticket: async (id) => {
      calls.push(`ticket ${id}`);
      if (failTicket) throw new Error('gone');
      return { ticket: `t${made + 1}` };
    },
    takeOver: async (ticket) => {
      made += 1;
      calls.push(`attachment a${made} from ${ticket}`);
      return { id: `a${made}` };
    },
    post: async (conversationId, { content, attachmentIds }) => {
      calls.push(`post ${conversationId} ${JSON.stringify(content)} [${attachmentIds.join(',')}]`);
      if (failPostIn.includes(conversationId) && attachmentIds.length > 0) throw new Error('refused');
    },
    deleteAttachment: async (id) => {
      calls.push(`delete ${id}`);
      throw new Error('ignored');
    },
  };
  return { deps, calls };
}

describe('sendFileToChats', () => {
  it('per conversation: ticket, attachment, the introduction as its own message, then the file', async () => {
    const { deps, calls } = fakeChat();
    const result = await sendFileToChats(node, ['c1', 'c2'], ' <b>این</b> را ببینید ', deps);
    expect(result).toEqual({ delivered: ['c1', 'c2'], failed: [] });
    expect(calls).toEqual([
      'ticket n1',
      'attachment a1 from t1',
      'post c1 "<p> &lt;b&gt;این&lt;/b&gt; را ببینید </p>" []',
      'post c1 "" [a1]',
      'ticket n1',
      'attachment a2 from t2',
      'post c2 "<p> &lt;b&gt;این&lt;/b&gt; را ببینید </p>" []',
      'post c2 "" [a2]',
    ]);
  });

  it('a conversation that fails loses its attachment (errors ignored) and the next one still gets the file', async () => {
    const { deps, calls } = fakeChat(['c1']);
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const result = await sendFileToChats(node, ['c1', 'c2'], '   ', deps);
    warn.mockRestore();
    expect(result).toEqual({ delivered: ['c2'], failed: ['c1'] });
    expect(calls).toEqual(['ticket n1', 'attachment a1 from t1', 'post c1 "" [a1]', 'delete a1', 'ticket n1', 'attachment a2 from t2', 'post c2 "" [a2]']);
  });

  it('a failed ticket has no attachment to delete', async () => {
    const { deps, calls } = fakeChat([], true);
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    expect(await sendFileToChats(node, ['c1'], '', deps)).toEqual({ delivered: [], failed: ['c1'] });
    warn.mockRestore();
    expect(calls).toEqual(['ticket n1']);
  });

  it('offline it sends nothing and says why', async () => {
    const { deps, calls } = fakeChat();
    await expect(sendFileToChats(node, ['c1'], '', { ...deps, online: () => false })).rejects.toThrow(OFFLINE_TRANSFER);
    expect(calls).toEqual([]);
  });
});

describe('sendReport', () => {
  it.each([
    [{ delivered: ['a'], failed: [] }, { success: 'فایل فرستاده شد (۱ گفتگو)', error: null }],
    [{ delivered: ['a', 'b'], failed: ['c'] }, { success: 'فایل فرستاده شد (۲ گفتگو)', error: 'فرستادن به ۱ گفتگو ناموفق بود' }],
    [{ delivered: [], failed: ['c'] }, { success: null, error: 'فرستادن به ۱ گفتگو ناموفق بود' }],
  ])('%j', (result, texts) => expect(sendReport(result)).toEqual(texts));
});
