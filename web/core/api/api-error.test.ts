import { describe, expect, it } from 'vitest';
import { ApiError, apiErrorCode, apiErrorMessage, apiErrorStatus, isFatalAuthError, isToastworthyError } from './api-error';
import { parseProblemDetails } from './problem-details';

function answered(status: number, body: unknown): ApiError {
  return new ApiError({ message: 'failed', status, problem: parseProblemDetails(body) });
}

const problem = (code: string, status: number, extra: object = {}) => ({
  type: 'https://errors.example.com/' + code,
  title: code,
  status,
  code,
  ...extra,
});

describe('error messages', () => {
  it.each<[string, unknown, string]>([
    ['VALIDATION_FAILED', answered(400, problem('VALIDATION_FAILED', 400, { errors: [{ pointer: '/email', detail: 'bad' }] })), 'اطلاعات وارد‌شده معتبر نیست. موارد مشخص‌شده را اصلاح کنید.'],
    ['UNAUTHENTICATED', answered(401, problem('UNAUTHENTICATED', 401)), 'برای ادامه باید وارد حساب کاربری خود شوید.'],
    ['PASSWORD_CHANGE_REQUIRED', answered(403, problem('PASSWORD_CHANGE_REQUIRED', 403)), 'برای ادامه باید رمز عبور را عوض کنید.'],
    ['VERSION_CONFLICT', answered(409, problem('VERSION_CONFLICT', 409, { currentVersion: 4 })), 'این مورد در جای دیگری تغییر کرده است. نسخهٔ تازه را ببینید و دوباره ذخیره کنید.'],
    ['RATE_LIMITED', answered(429, problem('RATE_LIMITED', 429, { retryAfter: 3 })), 'تعداد درخواست‌های شما بیش از حد مجاز است. کمی بعد دوباره تلاش کنید.'],
    ['SERVICE_UNAVAILABLE', answered(503, problem('SERVICE_UNAVAILABLE', 503)), 'سرویس در حال حاضر در دسترس نیست. لطفاً کمی بعد دوباره تلاش کنید.'],
    ['an unknown code', answered(418, problem('TEAPOT', 418)), 'خطای پیش‌بینی‌نشده‌ای رخ داد. لطفاً دوباره تلاش کنید.'],
    ['a body that is not a problem', answered(500, '<html>oops</html>'), 'خطای پیش‌بینی‌نشده‌ای رخ داد. لطفاً دوباره تلاش کنید.'],
    ['no answer at all', new ApiError({ message: 'down', status: 0 }), 'ارتباط با سرور برقرار نشد. اتصال اینترنت خود را بررسی کنید.'],
    ['an error that is not HTTP', new Error('boom'), 'ارتباط با سرور برقرار نشد. اتصال اینترنت خود را بررسی کنید.'],
  ])('%s', (_name, error, message) => {
    expect(apiErrorMessage(error)).toBe(message);
  });

  it('reads code and status, with 0 for errors without an answer', () => {
    expect(apiErrorCode(answered(404, problem('NOT_FOUND', 404)))).toBe('NOT_FOUND');
    expect(apiErrorStatus(answered(404, problem('NOT_FOUND', 404)))).toBe(404);
    expect(apiErrorCode(new Error('x'))).toBeNull();
    expect(apiErrorStatus(new Error('x'))).toBe(0);
  });
});

describe('error classification', () => {
  it.each<[string, unknown, boolean, boolean]>([
    // name, error, toastworthy, fatal for a refresh
    ['a cancelled request', new ApiError({ message: 'x', status: 0, cancelled: true }), false, false],
    ['no answer', new ApiError({ message: 'x', status: 0 }), true, false],
    ['a server fault', answered(500, problem('INTERNAL_ERROR', 500)), true, false],
    ['a validation error', answered(400, problem('VALIDATION_FAILED', 400)), false, false],
    ['rate limiting', answered(429, problem('RATE_LIMITED', 429)), false, false],
    ['a 401', answered(401, problem('TOKEN_EXPIRED', 401)), false, true],
    ['a 403', answered(403, problem('FORBIDDEN', 403)), false, true],
    ['an error that is not HTTP', new Error('No refresh token available'), true, true],
  ])('%s', (_name, error, toastworthy, fatal) => {
    expect(isToastworthyError(error)).toBe(toastworthy);
    expect(isFatalAuthError(error)).toBe(fatal);
  });
});
