import { z } from 'zod';

/** Every problem code the workspace server uses, with the Persian text the user sees. */
export const PROBLEM_MESSAGES = {
  VALIDATION_FAILED: 'اطلاعات وارد‌شده معتبر نیست. موارد مشخص‌شده را اصلاح کنید.',
  MALFORMED_REQUEST: 'درخواست به‌درستی ارسال نشد. لطفاً دوباره تلاش کنید.',
  PAYLOAD_TOO_LARGE: 'حجم اطلاعات ارسالی بیش از اندازهٔ مجاز است.',
  UNPROCESSABLE: 'انجام این درخواست ممکن نیست؛ اطلاعات وارد‌شده با هم سازگار نیستند.',
  UNAUTHENTICATED: 'برای ادامه باید وارد حساب کاربری خود شوید.',
  TOKEN_EXPIRED: 'نشست شما منقضی شده است. لطفاً دوباره وارد شوید.',
  SESSION_REVOKED: 'نشست شما پایان یافته است. لطفاً دوباره وارد شوید.',
  FORBIDDEN: 'شما اجازهٔ انجام این کار را ندارید.',
  PASSWORD_CHANGE_REQUIRED: 'برای ادامه باید رمز عبور را عوض کنید.',
  NOT_FOUND: 'موردی که به دنبال آن بودید پیدا نشد.',
  GONE: 'این مورد دیگر در دسترس نیست.',
  CONFLICT: 'این مورد از قبل وجود دارد.',
  VERSION_CONFLICT: 'این مورد در جای دیگری تغییر کرده است. نسخهٔ تازه را ببینید و دوباره ذخیره کنید.',
  IDEMPOTENCY_MISMATCH: 'این درخواست پیش‌تر با اطلاعات دیگری ثبت شده است. لطفاً از نو تلاش کنید.',
  RATE_LIMITED: 'تعداد درخواست‌های شما بیش از حد مجاز است. کمی بعد دوباره تلاش کنید.',
  QUOTA_EXCEEDED: 'سهمیهٔ شما به پایان رسیده است.',
  INTERNAL_ERROR: 'خطایی در سرور رخ داد. لطفاً کمی بعد دوباره تلاش کنید.',
  SERVICE_UNAVAILABLE: 'سرویس در حال حاضر در دسترس نیست. لطفاً کمی بعد دوباره تلاش کنید.',
  NOT_IMPLEMENTED: 'این قابلیت هنوز فعال نشده است.',
} as const;

export type ProblemCode = keyof typeof PROBLEM_MESSAGES;

export const NETWORK_ERROR_MESSAGE = 'ارتباط با سرور برقرار نشد. اتصال اینترنت خود را بررسی کنید.';
export const UNEXPECTED_ERROR_MESSAGE = 'خطای پیش‌بینی‌نشده‌ای رخ داد. لطفاً دوباره تلاش کنید.';

const problemCodes = Object.keys(PROBLEM_MESSAGES) as [ProblemCode, ...ProblemCode[]];

export const problemDetailsSchema = z.object({
  type: z.string(),
  title: z.string(),
  status: z.number().int(),
  detail: z.string().optional(),
  instance: z.string().optional(),
  code: z.enum(problemCodes),
  requestId: z.string().optional(),
  errors: z.array(z.object({ pointer: z.string(), detail: z.string() })).optional(),
  currentVersion: z.number().int().optional(),
  retryAfter: z.number().int().optional(),
});

export type ProblemDetails = z.infer<typeof problemDetailsSchema>;

/** A problem body, or null when the answer is not one (an unknown code included). */
export function parseProblemDetails(body: unknown): ProblemDetails | null {
  const parsed = problemDetailsSchema.safeParse(body);
  return parsed.success ? parsed.data : null;
}
