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
 * Folds the queued rows of one entity (in `seq` order) into the fewest that reach the same
 * end state: a create and a delete cancel out, edits ride on their create, and of repeated
 * settings only the last counts.
 */
export function coalesceEntityRows(rows: readonly OutboxRow[]): Coalesced {
  if (rows.length <= 1) return { kept: [...rows], dropped: [] };
  const kept: OutboxRow[] = [];

  const lastSetByType = new Map<string, OutboxRow>();
  const others: OutboxRow[] = [];
  for (const row of rows) {
    if (classOf(row.type) === 'set') lastSetByType.set(row.type, row);
    else others.push(row);
  }
  kept.push(...lastSetByType.values());

  const creates = others.filter((row) => classOf(row.type) === 'create');
  const edits = others.filter((row) => classOf(row.type) === 'edit');
  const deletes = others.filter((row) => classOf(row.type) === 'delete');
  const lastEdit = edits[edits.length - 1];
  if (creates.length > 0 && deletes.length > 0) {
    // Nothing ever reached the server, so nothing needs to.
  } else if (deletes.length > 0) {
    kept.push(deletes[deletes.length - 1]!);
  } else if (creates.length > 0) {
    const create = creates[0]!;
    kept.push(lastEdit ? { ...create, payload: { ...create.payload, ...lastEdit.payload } } : create);
  } else if (lastEdit) {
    kept.push(lastEdit);
  }

  const keptIds = new Set(kept.map((row) => row.opId));
  kept.sort((a, b) => a.seq - b.seq);
  return { kept, dropped: rows.filter((row) => !keptIds.has(row.opId)) };
}
