import { apiErrorCode, apiErrorMessage } from '../../core/api/api-error';
import { operationErrorText } from '../../core/api/operation-error';
import { addMember, type GroupRole } from './api';

export interface AdditionResult {
  added: string[];
  failed: string[];
  /** One text per failed addition, in the order of the people. */
  failureTexts: string[];
}

/** The text for one failed addition: the conflict's own, else the operation's rule. */
export function additionFailureText(error: unknown): string {
  if (apiErrorCode(error) === 'CONFLICT') return 'این کاربر قبلاً عضو گروه است';
  return operationErrorText(error, { fallback: 'خطا در افزودن اعضا' }) ?? apiErrorMessage(error);
}

/** Adds every person with one role, all requests at once; what failed is reported per person. */
export async function addMembers(
  groupId: string,
  userIds: readonly string[],
  role: GroupRole,
  add: typeof addMember = addMember,
): Promise<AdditionResult> {
  const outcomes = await Promise.allSettled(userIds.map((userId) => add(groupId, userId, role)));
  const result: AdditionResult = { added: [], failed: [], failureTexts: [] };
  outcomes.forEach((outcome, index) => {
    const userId = userIds[index]!;
    if (outcome.status === 'fulfilled') result.added.push(userId);
    else {
      result.failed.push(userId);
      result.failureTexts.push(additionFailureText(outcome.reason));
    }
  });
  return result;
}
