import { describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core/api/api-error';
import { addMembers } from './add-members';
import type { addMember } from './api';

const problem = (status: number, code: string) =>
  new ApiError({ message: code, status, problem: { type: 'x', title: 'x', status, code } as never });

describe('adding several members at once', () => {
  it('sends every addition at once and reports each failure with its own text', async () => {
    const started: string[] = [];
    const failures: Record<string, Error> = {
      b: problem(409, 'CONFLICT'),
      c: problem(422, 'UNPROCESSABLE'),
      d: new ApiError({ message: 'network', status: 0 }),
    };
    const add = vi.fn((_group: string, userId: string) => {
      started.push(userId);
      return failures[userId] ? Promise.reject(failures[userId]) : Promise.resolve({ id: `m-${userId}` });
    }) as unknown as typeof addMember;
    const pending = addMembers('g', ['a', 'b', 'c', 'd'], 'sender', add);
    // All four are under way before any answer is awaited.
    expect(started).toEqual(['a', 'b', 'c', 'd']);
    expect(await pending).toEqual({
      added: ['a'],
      failed: ['b', 'c', 'd'],
      failureTexts: [
        'این کاربر قبلاً عضو گروه است',
        'انجام این درخواست ممکن نیست؛ اطلاعات وارد‌شده با هم سازگار نیستند.',
        'ارتباط با سرور برقرار نشد. اتصال اینترنت خود را بررسی کنید.',
      ],
    });
    expect(add).toHaveBeenCalledWith('g', 'a', 'sender');
  });
});
