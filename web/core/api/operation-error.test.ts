import { describe, expect, it } from 'vitest';
import { ApiError } from './api-error';
import { operationErrorText } from './operation-error';
import { PROBLEM_MESSAGES, type ProblemCode } from './problem-details';

function refusal(status: number, code?: ProblemCode): ApiError {
  const problem = code ? { type: 'about:blank', title: code, status, code } : null;
  return new ApiError({ message: `refused ${status}`, status, problem });
}

const texts = { fallback: 'خطا در لغو کلید API', byCode: { NOT_FOUND: 'این کلید پیش‌تر لغو شده بود' } };

describe('operation error text', () => {
  it.each<[string, unknown, string | null]>([
    ['no answer is left to the general toast', refusal(0), null],
    ['a server fault is left to the general toast', refusal(503, 'SERVICE_UNAVAILABLE'), null],
    ['a cancelled request says nothing', new ApiError({ message: 'x', status: 0, cancelled: true }), null],
    ["the operation's own text for its code", refusal(404, 'NOT_FOUND'), 'این کلید پیش‌تر لغو شده بود'],
    ["another code's message", refusal(403, 'FORBIDDEN'), PROBLEM_MESSAGES.FORBIDDEN],
    ['a refusal without a problem body gives the fallback', refusal(400), 'خطا در لغو کلید API'],
    ['a failure without any answer, as the general toast sees it, is left to it', new Error('boom'), null],
  ])('%s', (_name, error, expected) => {
    expect(operationErrorText(error, texts)).toBe(expected);
  });
});
