/**
 * The page the reader is on: the one showing the largest share of itself; on a tie the earlier
 * one; with nothing showing, the page it was on before.
 */
export function mostVisiblePage(shares: ReadonlyMap<number, number>, before: number): number {
  let best = before;
  let bestShare = 0;
  for (const [page, share] of shares) {
    if (share > bestShare || (share === bestShare && share > 0 && page < best)) {
      best = page;
      bestShare = share;
    }
  }
  return best;
}
