import type { OutboxRow } from './offline-db';

export interface Coalesced {
  kept: OutboxRow[];
  dropped: OutboxRow[];
}

type OperationClass = 'create' | 'edit' | 'delete' | 'set';

function classOf(type: string): OperationClass {
  if (type.endsWith('.send') || type.endsWith('.create')) return 'create';
  if (type.endsWith('.edit') || type.endsWith('.update')) return 'edit';
  if (type.endsWith('.delete')) return 'delete';
  return 'set';
}

/**
 * A create that was never tried cannot have reached the server. One that was tried — in flight
 * (perhaps in a window that died mid-request), failed, or backed off after a failure — may
 * already be stored there, so later writes must go out on their own after it.
 */
function neverAttempted(row: OutboxRow): boolean {
  return row.status === 'pending' && row.attempts === 0;
}

/**
 * Folds the queued rows of one entity (in `seq` order) into the fewest that reach the same
 * end state: a create that never went out and a delete cancel out (with everything between
 * them), edits ride on a create that never went out, and of repeated settings only the last
 * counts.
 */
export function coalesceEntityRows(rows: readonly OutboxRow[]): Coalesced {
  if (rows.length <= 1) return { kept: [...rows], dropped: [] };

  const creates = rows.filter((row) => classOf(row.type) === 'create');
  const edits = rows.filter((row) => classOf(row.type) === 'edit');
  const deletes = rows.filter((row) => classOf(row.type) === 'delete');
  const create = creates[0];
  const createIsLocal = create !== undefined && neverAttempted(create);
  const lastEdit = edits[edits.length - 1];
  const kept: OutboxRow[] = [];

  if (createIsLocal && deletes.length > 0) {
    // Nothing ever reached the server, so nothing needs to: not even a reaction or a pin.
    return { kept: [], dropped: [...rows] };
  }

  const lastSetByType = new Map<string, OutboxRow>();
  for (const row of rows) if (classOf(row.type) === 'set') lastSetByType.set(row.type, row);
  kept.push(...lastSetByType.values());

  if (create) {
    kept.push(createIsLocal && lastEdit ? { ...create, payload: { ...create.payload, ...lastEdit.payload } } : create);
  }
  if (deletes.length > 0) kept.push(deletes[deletes.length - 1]!);
  else if (lastEdit && !createIsLocal) kept.push(lastEdit);

  const keptIds = new Set(kept.map((row) => row.opId));
  kept.sort((a, b) => a.seq - b.seq);
  return { kept, dropped: rows.filter((row) => !keptIds.has(row.opId)) };
}
