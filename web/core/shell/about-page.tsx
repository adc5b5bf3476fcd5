import { Link } from 'react-router-dom';

/** The static product presentation. */
export function AboutPage() {
  return (
    <main className="about">
      <header>
        <h1>BraxoDesk</h1>
        <Link to="/">بازگشت به صفحه اصلی</Link>
      </header>
      <section className="cards" aria-label="BraxoDesk">
        <article>
          <h2>گفتگو</h2>
        </article>
        <article>
          <h2>پیامها</h2>
        </article>
        <article>
          <h2>فضای من</h2>
        </article>
        <article>
          <h2>تقویم</h2>
        </article>
        <article>
          <h2>وایت بورد</h2>
        </article>
        <article>
          <h2>دستیار</h2>
        </article>
      </section>
    </main>
  );
}

export const Component = AboutPage;
