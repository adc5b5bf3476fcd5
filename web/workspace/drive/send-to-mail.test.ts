import { afterEach, describe, expect, it, vi } from 'vitest';
import { toast } from 'sonner';
import { OFFLINE_TRANSFER_REFUSAL } from './save';
import { PREPARING_MAIL_TEXT, sendToMail } from './send-to-mail';
import { driveNode } from './test-nodes';

const calls = vi.hoisted(() => ({ tickets: 0, finish: [] as (() => void)[] }));
vi.mock('./api', () => ({
  driveTicket: () => {
    calls.tickets += 1;
    return new Promise((resolve) => calls.finish.push(() => resolve({ ticket: 't' })));
  },
}));
vi.mock('../../mail/compose/compose-api', () => ({
  takeTransferredAttachment: async () => ({ id: 'a', fileName: 'x.pdf', fileSize: 1, mimeType: 'application/pdf' }),
}));

const pdf = driveNode({ id: 'n1', name: 'گزارش.pdf', category: 'pdf' });

afterEach(() => {
  calls.tickets = 0;
  calls.finish = [];
  vi.restoreAllMocks();
});

describe('sending a drive file to mail', () => {
  it('runs once for a double click, shows its progress, and opens compose once', async () => {
    const loading = vi.spyOn(toast, 'loading');
    const navigate = vi.fn();
    const first = sendToMail(pdf, navigate, () => true);
    const second = sendToMail(pdf, navigate, () => true);
    await second;
    expect(calls.tickets).toBe(1);
    expect(loading).toHaveBeenCalledWith(PREPARING_MAIL_TEXT);
    calls.finish[0]!();
    await first;
    expect(navigate).toHaveBeenCalledTimes(1);
    expect(navigate).toHaveBeenCalledWith('/panel/compose', expect.objectContaining({ state: expect.objectContaining({ kind: 'mail-compose-seed' }) }));
  });

  it('refuses offline without asking the server', async () => {
    const error = vi.spyOn(toast, 'error');
    await sendToMail(pdf, vi.fn(), () => false);
    expect(calls.tickets).toBe(0);
    expect(error).toHaveBeenCalledWith(OFFLINE_TRANSFER_REFUSAL);
  });
});
