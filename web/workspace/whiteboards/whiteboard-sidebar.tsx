import { useQuery } from '@tanstack/react-query';
import { LayoutList, PenTool } from 'lucide-react';
import { Link, useLocation } from 'react-router-dom';
import { UNTITLED } from './model';
import { recentBoardsQuery } from './queries';
import './whiteboards.css';

/** The whiteboard module's sidebar: all boards, and the first 20 with the open one marked. */
export function WhiteboardSidebar() {
  const { pathname } = useLocation();
  const recent = useQuery(recentBoardsQuery());
  const items = recent.data?.items ?? [];
  return (
    <nav className="whiteboard-sidebar" aria-label="وایت بورد">
      <Link to="/panel/whiteboard" aria-current={pathname === '/panel/whiteboard' ? 'page' : undefined}>
        <LayoutList size={18} aria-hidden />
        <span>همه بوم‌ها</span>
      </Link>
      <h2>بوم‌های اخیر</h2>
      {recent.isPending ? (
        <div role="status" aria-label="در حال بارگذاری" className="whiteboard-sidebar-skeleton">
          {Array.from({ length: 5 }, (_, index) => (
            <div key={index} className="skeleton" />
          ))}
        </div>
      ) : recent.isError && !recent.data ? (
        <p className="whiteboard-sidebar-empty" role="alert">
          بوم‌ها بارگذاری نشد.{' '}
          <button type="button" className="btn" onClick={() => void recent.refetch()}>
            تلاش مجدد
          </button>
        </p>
      ) : items.length === 0 ? (
        <p className="whiteboard-sidebar-empty">بومی وجود ندارد</p>
      ) : (
        <ul>
          {items.map((board) => {
            const path = `/panel/whiteboard/${board.id}`;
            return (
              <li key={board.id}>
                <Link to={path} aria-current={pathname === path ? 'page' : undefined}>
                  <PenTool size={16} aria-hidden />
                  <span dir="auto">{board.title || UNTITLED}</span>
                </Link>
              </li>
            );
          })}
        </ul>
      )}
    </nav>
  );
}

export default WhiteboardSidebar;
