import { Component, type ErrorInfo, type ReactNode } from 'react';

export function PageErrorView({ onRetry }: { onRetry: () => void }) {
  return (
    <div className="full-page" role="alert">
      <h1>مشکلی پیش آمده است</h1>
      <p>در حال حاضر امکان نمایش این صفحه وجود ندارد. لطفاً دوباره تلاش کنید.</p>
      <button type="button" className="btn btn-primary" onClick={onRetry}>
        تلاش مجدد
      </button>
    </div>
  );
}

/** A page or sidebar that fails to load or render shows this instead of a blank window. */
export function RouteErrorPage() {
  return <PageErrorView onRetry={() => window.location.reload()} />;
}

export class ErrorBoundary extends Component<{ children: ReactNode; fallback?: ReactNode }, { failed: boolean }> {
  state = { failed: false };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error('Render page error:', error, info.componentStack);
  }

  render() {
    if (!this.state.failed) return this.props.children;
    return this.props.fallback ?? <PageErrorView onRetry={() => this.setState({ failed: false })} />;
  }
}
