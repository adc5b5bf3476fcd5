/** The workspace window's root. */
export function WorkspaceApp() {
  return (
    <main className="workspace-placeholder">
      <h1>بِراکسو دسک</h1>
      <p>در حال آمادهسازی فضای کار…</p>
    </main>
  );
}
