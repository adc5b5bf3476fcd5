import type { BoardStore } from './local-store';
import type { Board } from './model';

/** The scene the editor restores: its elements and the saved part of its state. */
export interface OpenedScene {
  elements: unknown[];
  appState: Record<string, unknown> | undefined;
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** A serialized scene as an object; text that is no JSON object reads as the empty scene. */
export function parseScene(text: string): Record<string, unknown> {
  try {
    const value: unknown = JSON.parse(text);
    return isObject(value) ? value : {};
  } catch {
    return {};
  }
}

export function sceneOf(content: unknown): OpenedScene {
  const scene = isObject(content) ? content : {};
  return {
    elements: Array.isArray(scene.elements) ? scene.elements : [],
    appState: isObject(scene.appState) ? scene.appState : undefined,
  };
}

/**
 * Which copy a board opens with. Unpushed local work (a dirty record) always wins: the device's
 * clock is not compared with the server's, which could let a stale copy win or lose unpushed
 * edits. A clean record yields to the server, whose copy then becomes the local one.
 */
export async function openBoard(board: Board, store: BoardStore): Promise<OpenedScene & { source: 'local' | 'server' }> {
  const local = await store.read(board.id);
  if (local?.dirty) return { ...sceneOf(parseScene(local.content)), source: 'local' };
  const content = JSON.stringify(isObject(board.content) ? board.content : {});
  const kept = await store.update(board.id, (stored) =>
    stored?.dirty
      ? null
      : {
          content,
          updatedAtLocal: board.updatedAt,
          lastSyncedAt: board.updatedAt,
          dirty: false,
          thumbnailDataUrl: stored?.thumbnailDataUrl ?? board.thumbnailUrl,
          thumbnailDirty: false,
        },
  );
  // An edit saved by another window in between wins as above.
  if (kept?.dirty) return { ...sceneOf(parseScene(kept.content)), source: 'local' };
  return { ...sceneOf(board.content), source: 'server' };
}
