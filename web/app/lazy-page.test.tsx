import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useEffect, type ReactElement } from 'react';
import { createMemoryRouter, Link, Outlet, RouterProvider } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { RouteErrorPage } from '../core/shell/page-error';
import { lazyPage } from './lazy-page';

/** Stands in for the call layer: counts how often a call was started and ended. */
const call = { started: 0, ended: 0 };
function RunningCall() {
  useEffect(() => {
    call.started += 1;
    return () => {
      call.ended += 1;
    };
  }, []);
  return <p>تماس در جریان</p>;
}

function Frame() {
  return (
    <>
      <nav aria-label="دسترسی سریع">
        <Link to="/panel/broken">تقویم</Link>
        <Link to="/panel/fine">فضای من</Link>
      </nav>
      <RunningCall />
      <Outlet />
    </>
  );
}

let failing = true;
function BrokenPage(): ReactElement {
  if (failing) throw new Error('the calendar could not draw');
  return <h1>تقویم</h1>;
}

function routerAt(path: string, loadBroken: () => Promise<{ Component: () => ReactElement }> = async () => ({ Component: BrokenPage })) {
  return createMemoryRouter(
    [
      {
        errorElement: <RouteErrorPage />,
        ...lazyPage(async () => ({ Component: Frame })),
        children: [
          { path: '/panel/broken', ...lazyPage(loadBroken) },
          { path: '/panel/fine', ...lazyPage(async () => ({ Component: () => <h1>فضای من</h1> })) },
        ],
      },
    ],
    { initialEntries: [path] },
  );
}

describe('a page that fails', () => {
  beforeEach(() => {
    failing = true;
    call.started = 0;
    call.ended = 0;
    vi.spyOn(console, 'error').mockImplementation(() => {});
  });
  afterEach(() => vi.restoreAllMocks());

  it('shows its error view in its place while the rail and the call stay', async () => {
    render(<RouterProvider router={routerAt('/panel/broken')} />);
    expect(await screen.findByRole('heading', { name: 'مشکلی پیش آمده است' })).toBeTruthy();
    expect(screen.getByRole('navigation', { name: 'دسترسی سریع' })).toBeTruthy();
    expect(screen.getByText('تماس در جریان')).toBeTruthy();
    expect(call).toEqual({ started: 1, ended: 0 });
  });

  it('"تلاش مجدد" renders that page again, not the window', async () => {
    render(<RouterProvider router={routerAt('/panel/broken')} />);
    const retry = await screen.findByRole('button', { name: 'تلاش مجدد' });
    failing = false;
    await userEvent.click(retry);
    expect(await screen.findByRole('heading', { name: 'تقویم' })).toBeTruthy();
    expect(call).toEqual({ started: 1, ended: 0 });
  });

  it('fetches the page again on "تلاش مجدد" when its code failed to load', async () => {
    const load = vi
      .fn<() => Promise<{ Component: () => ReactElement }>>()
      .mockRejectedValueOnce(new Error('Failed to fetch dynamically imported module'))
      .mockResolvedValue({ Component: () => <h1>تقویم</h1> });
    render(<RouterProvider router={routerAt('/panel/broken', load)} />);
    await userEvent.click(await screen.findByRole('button', { name: 'تلاش مجدد' }));
    expect(await screen.findByRole('heading', { name: 'تقویم' })).toBeTruthy();
    expect(load).toHaveBeenCalledTimes(2);
  });

  it('gives way to the next page chosen in the rail', async () => {
    const router = routerAt('/panel/broken');
    render(<RouterProvider router={router} />);
    await screen.findByRole('heading', { name: 'مشکلی پیش آمده است' });
    await userEvent.click(screen.getByRole('link', { name: 'فضای من' }));
    expect(await screen.findByRole('heading', { name: 'فضای من' })).toBeTruthy();
    expect(screen.queryByRole('heading', { name: 'مشکلی پیش آمده است' })).toBeNull();
    await act(() => router.navigate('/panel/broken'));
    expect(await screen.findByRole('heading', { name: 'مشکلی پیش آمده است' })).toBeTruthy();
    expect(call).toEqual({ started: 1, ended: 0 });
  });
});
