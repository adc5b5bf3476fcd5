/** Window events by which the API client tells the authentication state what happened. */
export const SESSION_EXPIRED_EVENT = 'auth:sessionExpired';
export const PASSWORD_CHANGE_REQUIRED_EVENT = 'auth:passwordChangeRequired';

export function dispatchAuthEvent(name: typeof SESSION_EXPIRED_EVENT | typeof PASSWORD_CHANGE_REQUIRED_EVENT): void {
  window.dispatchEvent(new CustomEvent(name));
}
