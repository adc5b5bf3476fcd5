import { afterEach, describe, expect, it, vi } from 'vitest';
import { navigateInPage, setInPageNavigator } from './navigation';

afterEach(() => vi.restoreAllMocks());

describe('navigateInPage', () => {
  it('hands the route to the router while one is up, and the page stays as it is', () => {
    const routes: string[] = [];
    const before = window.location.href;
    const withdraw = setInPageNavigator((route) => void routes.push(route));
    navigateInPage('/panel/chat/c1?msg=m1');
    expect(routes).toEqual(['/panel/chat/c1?msg=m1']);
    expect(window.location.href).toBe(before);
    withdraw();
  });

  it('loads the route as a page before the router is up', () => {
    const assign = vi.fn();
    vi.spyOn(window, 'location', 'get').mockReturnValue({ ...window.location, assign } as Location);
    navigateInPage('/panel/chat/c1');
    expect(assign).toHaveBeenCalledWith('/panel/chat/c1');
  });
});
