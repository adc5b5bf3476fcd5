/** The server keeps one active administrator: demoting, switching off or deleting the last is refused. */
export const LAST_ADMIN_TEXT = 'سازمان باید دست‌کم یک مدیر فعال داشته باشد؛ ابتدا کاربر دیگری را مدیر کنید';

/** What a refused change to a person says: the last administrator kept, or a person deleted meanwhile. */
export const USER_CHANGE_REFUSALS = { UNPROCESSABLE: LAST_ADMIN_TEXT, NOT_FOUND: 'این کاربر دیگر وجود ندارد' } as const;
