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

interface ErrorBoundaryProps {
  children: ReactNode;
  fallback?: ReactNode;
  /** A failed boundary tries again when this changes (the page's path, say). */
  resetKey?: unknown;
  /** What "تلاش مجدد" does; by default the children render again. */
  onRetry?: () => void;
}

export class ErrorBoundary extends Component<ErrorBoundaryProps, { failed: boolean }> {
  state = { failed: false };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  componentDidUpdate(previous: ErrorBoundaryProps) {
    if (this.state.failed && !Object.is(previous.resetKey, this.props.resetKey)) this.setState({ failed: false });
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error('Render page error:', error, info.componentStack);
  }

  render() {
    if (!this.state.failed) return this.props.children;
    return this.props.fallback ?? <PageErrorView onRetry={this.props.onRetry ?? (() => this.setState({ failed: false }))} />;
  }
}
