import { renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { dressPipWindow, useCallMediaSession } from './document-pip';

describe('the picture-in-picture window', () => {
  it('takes the page’s styles, language, direction and dark theme', () => {
    const page = document.implementation.createHTMLDocument('page');
    page.documentElement.lang = 'fa';
    page.documentElement.dir = 'rtl';
    page.documentElement.classList.add('dark');
    const style = page.createElement('style');
    style.textContent = '.call-tile{color:red}';
    page.head.append(style);
    const link = page.createElement('link');
    link.rel = 'stylesheet';
    link.href = 'https://alborz.localhost/assets/app.css';
    page.head.append(link);
    const target = document.implementation.createHTMLDocument('pip');

    dressPipWindow({ document: target } as unknown as Window, page);

    expect([...target.querySelectorAll('style')].map((s) => s.textContent)).toContain('.call-tile{color:red}');
    expect(target.querySelector('style')?.textContent).toContain('oklch(0.129 0.042 264.695)');
    expect(target.querySelector<HTMLLinkElement>('link[rel="stylesheet"]')?.href).toBe('https://alborz.localhost/assets/app.css');
    expect([target.documentElement.lang, target.documentElement.dir, target.documentElement.classList.contains('dark')]).toEqual(['fa', 'rtl', true]);
  });
});

describe('the media session during a call', () => {
  const original = Object.getOwnPropertyDescriptor(navigator, 'mediaSession');
  afterEach(() => {
    if (original) Object.defineProperty(navigator, 'mediaSession', original);
    else Reflect.deleteProperty(navigator, 'mediaSession');
  });

  it('opens the window from the platform’s picture-in-picture and reads "playing", then puts both back', () => {
    const handlers = new Map<string, (() => void) | null>();
    const session = { playbackState: 'paused', setActionHandler: vi.fn((action: string, handler: (() => void) | null) => handlers.set(action, handler)) };
    Object.defineProperty(navigator, 'mediaSession', { value: session, configurable: true });
    const open = vi.fn();
    const hook = renderHook(() => useCallMediaSession(true, open));
    expect(session.playbackState).toBe('playing');
    handlers.get('enterpictureinpicture')?.();
    expect(open).toHaveBeenCalledTimes(1);
    hook.unmount();
    expect(session.playbackState).toBe('paused');
    expect(handlers.get('enterpictureinpicture')).toBeNull();
  });
});
