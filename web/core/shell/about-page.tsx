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
          <h2>پیام‌ها</h2>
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
      <footer className="about-credits">
        <h2>اعتبارها</h2>
        <p>
          تصویرهای اموجی از مجموعهٔ Twemoji هستند، ساختهٔ Twitter, Inc. و دیگر همکاران، با مجوز{' '}
          <a href="https://creativecommons.org/licenses/by/4.0/" target="_blank" rel="noopener noreferrer">
            CC-BY 4.0
          </a>
          . نمادهای رابط کاربری از Lucide (مجوز ISC) و قلم Vazirmatn (مجوز SIL Open Font License) هستند.
        </p>
        <p lang="en" dir="ltr">
          Emoji graphics: Twemoji, Copyright 2020 Twitter, Inc and other contributors, licensed under CC-BY 4.0.
        </p>
      </footer>
    </main>
  );
}

export const Component = AboutPage;
