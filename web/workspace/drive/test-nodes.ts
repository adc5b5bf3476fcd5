import type { DriveNode } from './model';

/** A drive node as the server lists it. */
export function driveNode(overrides: Partial<DriveNode> & Pick<DriveNode, 'id' | 'name'>): DriveNode {
  return {
    kind: 'file',
    parentId: null,
    category: 'other',
    sizeBytes: 1000,
    mimeType: 'application/pdf',
    previewUrl: null,
    updatedAt: '2026-12-01T10:00:00.000Z',
    ...overrides,
  };
}

export const problem = (status: number, code: string, errors?: { pointer: string; detail: string }[]) => ({
  status,
  body: { type: 'about:blank', title: code, status, code, ...(errors ? { errors } : {}) },
});
