import { openUrlWithSystem } from '../host/shell-commands';
import { isDesktopEnvironment } from '../host/host-bridge';

const EXTERNAL_SCHEMES = new Set(['http:', 'https:', 'mailto:', 'tel:']);

/** Whether a click on this anchor belongs to the system browser rather than this window. */
export function opensExternally(event: MouseEvent, anchor: HTMLAnchorElement): boolean {
  if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return false;
  const href = anchor.getAttribute('href');
  if (!href) return false;
  if (anchor.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return false;
  try {
    return EXTERNAL_SCHEMES.has(new URL(href, window.location.href).protocol);
  } catch {
    return false;
  }
}

/** Opens a page outside the window: the system browser in the desktop, a new tab in the browser. */
export function openExternal(url: string): void {
  if (isDesktopEnvironment()) {
    openUrlWithSystem(url).catch((error: unknown) => console.error('Failed to open external URL', error));
  } else {
    window.open(url, '_blank', 'noopener,noreferrer');
  }
}

/** Desktop: sends external links to the system's default handler. Returns the uninstaller. */
export function installExternalLinkHandler(): () => void {
  const onClick = (event: MouseEvent) => {
    const anchor = event.composedPath().find((node): node is HTMLAnchorElement => node instanceof HTMLAnchorElement);
    if (!anchor || !opensExternally(event, anchor)) return;
    event.preventDefault();
    openExternal(new URL(anchor.getAttribute('href')!, window.location.href).href);
  };
  document.addEventListener('click', onClick, true);
  return () => document.removeEventListener('click', onClick, true);
}
