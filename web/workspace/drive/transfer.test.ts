import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { takeTransferredAttachment } from '../../chat/attachments/api';
import { fakeApiServer, stopFakeApiServer } from '../../core/api/fake-api-server';
import { PROBLEM_MESSAGES, UNEXPECTED_ERROR_MESSAGE } from '../../core/api/problem-details';
import { driveTicket } from './api';
import { driveNode, problem } from './test-nodes';
import { transferDriveFiles } from './transfer';

let server: ReturnType<typeof fakeApiServer>;
beforeEach(() => (server = fakeApiServer()));
afterEach(stopFakeApiServer);

const report = driveNode({ id: 'n-report', name: 'report.pdf' });
const photo = driveNode({ id: 'n-photo', name: 'photo.png', mimeType: 'image/png' });
const ticket = (value: string) => ({ status: 201, body: { ticket: value } });
const attachment = (id: string) => ({ status: 201, body: { id, fileName: `${id}.bin`, fileSize: 10, mimeType: 'application/pdf', category: 'file' } });
const ticketCall = (id: string) => ({ method: 'POST', url: `/v1/drive/nodes/${id}/transfer-tickets`, body: { destination: 'chat' } });
const takeCall = (value: string) => ({ method: 'POST', url: '/v1/chat/transferred-attachments', body: { ticket: value } });

describe('taking drive files into chat, one after the other', () => {
  it.each([
    {
      name: 'every file goes through',
      answers: [ticket('t1'), attachment('a1'), ticket('t2'), attachment('a2')],
      calls: [ticketCall('n-report'), takeCall('t1'), ticketCall('n-photo'), takeCall('t2')],
      taken: ['a1', 'a2'],
      failures: [],
    },
    {
      name: 'a refused ticket skips that file only',
      answers: [problem(404, 'NOT_FOUND'), ticket('t2'), attachment('a2')],
      calls: [ticketCall('n-report'), ticketCall('n-photo'), takeCall('t2')],
      taken: ['a2'],
      failures: [['report.pdf', PROBLEM_MESSAGES.NOT_FOUND]],
    },
    {
      name: 'a ticket chat no longer takes is listed with its file',
      answers: [ticket('t1'), problem(410, 'GONE'), ticket('t2'), attachment('a2')],
      calls: [ticketCall('n-report'), takeCall('t1'), ticketCall('n-photo'), takeCall('t2')],
      taken: ['a2'],
      failures: [['report.pdf', PROBLEM_MESSAGES.GONE]],
    },
    {
      name: 'an answer without a ticket fails that file',
      answers: [ticket('t1'), attachment('a1'), { status: 201, body: {} }],
      calls: [ticketCall('n-report'), takeCall('t1'), ticketCall('n-photo')],
      taken: ['a1'],
      failures: [['photo.png', UNEXPECTED_ERROR_MESSAGE]],
    },
  ])('$name', async ({ answers, calls, taken, failures }) => {
    server.answers.push(...answers);
    const attachments: string[] = [];
    const result = await transferDriveFiles([report, photo], 'chat', {
      ticket: driveTicket,
      takeOver: async (value) => void attachments.push((await takeTransferredAttachment(value)).id),
    });

    expect(server.requests).toEqual(calls);
    expect(attachments).toEqual(taken);
    expect(result.failures.map(({ node, message }) => [node.name, message])).toEqual(failures);
  });
});
