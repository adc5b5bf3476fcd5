import type { User } from "./users.js";

/** The profile as `GET /v1/me` and every sign-in answer carry it. */
export interface Profile {
  id: string;
  organizationId: string;
  email: string;
  fullName: string | null;
  avatarUrl: string | null;
  phone: string | null;
  unit: string | null;
  role: User["role"];
  theme: User["theme"];
  mustChangePassword: boolean;
  createdAt: string;
  updatedAt: string;
}

export function toProfile(user: User): Profile {
  return {
    id: user.id,
    organizationId: user.organizationId,
    email: user.email,
    fullName: user.fullName,
    avatarUrl: user.avatarUrl,
    phone: user.phone,
    unit: user.unit,
    role: user.role,
    theme: user.theme,
    mustChangePassword: user.mustChangePassword,
    createdAt: user.createdAt,
    updatedAt: user.updatedAt,
  };
}
