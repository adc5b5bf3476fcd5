/** The page-wide loading indicator: a status element named after what is loading. */
export function FullPageLoading({ title = 'Loading' }: { title?: string }) {
  return (
    <div className="full-page" role="status" aria-label={title}>
      <div className="spinner" aria-hidden="true" />
    </div>
  );
}
