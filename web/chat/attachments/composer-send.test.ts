import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { fakeApiServer, stopFakeApiServer, type RecordedRequest } from '../../core/api/fake-api-server';
import { openOfflineDb, Outbox, type OfflineDb } from '../../core/offline';
import { sendText, type ChatDeps } from '../chat-actions';
import { flattenMessages } from '../message-cache';
import { registerChatHandlers } from '../outbox-handlers';
import { chatKeys, type MessagesData } from '../queries';
import { aConversation, aMessage, cacheWith, ME, page } from '../test-data';

let db: Promise<OfflineDb>;
let serial = 0;
let requests: RecordedRequest[];
let answers: ReturnType<typeof fakeApiServer>['answers'];

beforeEach(() => {
  db = openOfflineDb(`composer-send-${++serial}`);
  ({ answers, requests } = fakeApiServer());
});
afterEach(async () => {
  stopFakeApiServer();
  (await db).close();
});

describe('a composer send with uploaded files', () => {
  it('shows the files on the message at once and queues their ids with it', async () => {
    const client = cacheWith([aConversation()], { conversationId: 'conv-1', pages: [page([aMessage()])] });
    let online = false;
    const outbox = new Outbox({ db, locks: null, isOnline: () => online, setTimer: () => 0, clearTimer: () => {} });
    registerChatHandlers(outbox, client);
    const deps: ChatDeps = { client, outbox, userId: ME, sender: { fullName: 'من', avatarUrl: null }, isOnline: () => online };
    const voice = { id: 'v1', fileName: 'voice-1.webm', category: 'voice', previewUrl: 'blob:local' };

    const sent = await sendText(deps, 'conv-1', '', null, { ids: ['v1'], records: [voice] });
    const shown = flattenMessages(client.getQueryData<MessagesData>(chatKeys.messages('conv-1'))).at(-1);
    expect(shown).toMatchObject({ id: sent.id, content: '', attachments: [voice], _status: 'pending' });

    online = true;
    answers.push({ status: 201, body: { ...sent, _status: undefined } });
    await outbox.drain(ME);
    expect(requests.map((r) => r.body)).toEqual([{ id: sent.id, content: '', replyToId: null, attachmentIds: ['v1'] }]);
  });
});
