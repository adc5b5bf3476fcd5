import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { fakeApiServer, stopFakeApiServer } from '../../core/api/fake-api-server';
import { PROBLEM_MESSAGES } from '../../core/api/problem-details';
import { attachmentTicket } from '../../chat/attachments/api';
import { saveTransferredFiles } from './api';
import type { SaveableAttachment } from './model';
import { saveAttachmentsToDrive } from './save';
import { problem } from './test-nodes';

let server: ReturnType<typeof fakeApiServer>;
beforeEach(() => (server = fakeApiServer()));
afterEach(stopFakeApiServer);

const item = (id: string, fileName: string): SaveableAttachment => ({ id, fileName, sizeBytes: 10, mimeType: 'application/pdf', source: 'chat' });
const files = [
  { item: item('a1', 'report.pdf'), name: '  گزارش.pdf ' },
  { item: item('a2', 'photo.png'), name: 'photo.png' },
];
const tickets = [
  { status: 201, body: { ticket: 't1' } },
  { status: 201, body: { ticket: 't2' } },
];
const deps = (online = true) => ({
  isOnline: () => online,
  ticketFor: async ({ id }: SaveableAttachment) => (await attachmentTicket(id, 'drive')).ticket,
  save: saveTransferredFiles,
});

describe('saving chat attachments into the drive', () => {
  it.each([
    { name: 'into the root, parentId left out', folder: null, saveBody: { files: [{ ticket: 't1', name: 'گزارش.pdf' }, { ticket: 't2', name: 'photo.png' }] } },
    { name: 'into a folder', folder: 'f-docs', saveBody: { parentId: 'f-docs', files: [{ ticket: 't1', name: 'گزارش.pdf' }, { ticket: 't2', name: 'photo.png' }] } },
  ])('takes a ticket per attachment, then saves them in one request: $name', async ({ folder, saveBody }) => {
    server.answers.push(...tickets, { status: 201, body: { items: [] } });
    expect(await saveAttachmentsToDrive(folder, files, deps())).toEqual({ kind: 'saved' });
    expect(server.requests).toEqual([
      { method: 'POST', url: '/v1/chat/attachments/a1/transfer-tickets', body: { destination: 'drive' } },
      { method: 'POST', url: '/v1/chat/attachments/a2/transfer-tickets', body: { destination: 'drive' } },
      { method: 'POST', url: '/v1/drive/transferred-files', body: saveBody },
    ]);
  });

  it.each([
    { name: 'the second name taken', answer: problem(409, 'CONFLICT', [{ pointer: '/files/1/name', detail: 'taken' }]), outcome: { kind: 'name-taken', index: 1 } },
    { name: 'the first name taken', answer: problem(409, 'CONFLICT', [{ pointer: '/files/0/name', detail: 'taken' }]), outcome: { kind: 'name-taken', index: 0 } },
    { name: 'a pointer past the list', answer: problem(409, 'CONFLICT', [{ pointer: '/files/2/name', detail: 'x' }]), outcome: { kind: 'failed', message: PROBLEM_MESSAGES.CONFLICT } },
    { name: 'a pointer at another field', answer: problem(409, 'CONFLICT', [{ pointer: '/files/1/ticket', detail: 'x' }]), outcome: { kind: 'failed', message: PROBLEM_MESSAGES.CONFLICT } },
    { name: 'a conflict of another code', answer: problem(409, 'VERSION_CONFLICT', [{ pointer: '/files/1/name', detail: 'x' }]), outcome: { kind: 'failed', message: PROBLEM_MESSAGES.VERSION_CONFLICT } },
    { name: 'a full drive', answer: problem(403, 'QUOTA_EXCEEDED'), outcome: { kind: 'failed', message: PROBLEM_MESSAGES.QUOTA_EXCEEDED } },
  ])('reports $name', async ({ answer, outcome }) => {
    server.answers.push(...tickets, answer);
    expect(await saveAttachmentsToDrive('f-docs', files, deps())).toEqual(outcome);
  });

  it('asks nothing of the server while offline', async () => {
    expect(await saveAttachmentsToDrive(null, files, deps(false))).toEqual({ kind: 'offline' });
    expect(server.requests).toEqual([]);
  });

  it('does not save when a ticket is refused', async () => {
    server.answers.push(tickets[0]!, problem(404, 'NOT_FOUND'));
    expect(await saveAttachmentsToDrive(null, files, deps())).toEqual({ kind: 'failed', message: PROBLEM_MESSAGES.NOT_FOUND });
    expect(server.requests.map(({ url }) => url)).not.toContain('/v1/drive/transferred-files');
  });
});
