/** What a workspace module shows until it is built: its name and that it is not active yet. */
export function ModuleEmptyState({ title, text = 'این قابلیت هنوز فعال نشده است.' }: { title: string; text?: string }) {
  return (
    <section className="empty-state">
      <h2>{title}</h2>
      <p>{text}</p>
    </section>
  );
}
