import { Link } from 'react-router-dom';

export function NotFoundPage() {
  return (
    <main className="full-page">
      <p style={{ fontSize: '3rem', margin: 0, fontWeight: 700 }}>404</p>
      <h1>صفحه یافت نشد</h1>
      <p>متأسفانه صفحه‌ای که به دنبال آن هستید وجود ندارد یا حذف شده است.</p>
      <Link to="/">بازگشت به صفحه اصلی</Link>
    </main>
  );
}

export const Component = NotFoundPage;
