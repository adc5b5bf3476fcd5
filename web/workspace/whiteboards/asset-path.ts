declare global {
  interface Window {
    EXCALIDRAW_ASSET_PATH?: string | string[];
  }
}

/**
 * The editor's fonts are part of the app's own build (`excalidraw-assets/`, see vite.config.ts),
 * served from memory in the desktop app. The editor reads the address when its code is first
 * evaluated, so this runs before that code is imported; otherwise it falls back to a CDN, which
 * the page's policy refuses.
 */
export function pointEditorAtOwnAssets(): void {
  // From the page's address: the desktop's braxo://app pages have no `location.origin` to build on.
  window.EXCALIDRAW_ASSET_PATH = new URL('/excalidraw-assets/', window.location.href).href;
}

/**
 * The editor sets the document's `dir` and `lang` to its own language's; the app is Persian and
 * right to left, so they are put back whenever it does, for as long as the editor is open.
 */
export function keepDocumentDirection(): () => void {
  const root = document.documentElement;
  const dir = root.getAttribute('dir');
  const lang = root.getAttribute('lang');
  const restore = () => {
    if (root.getAttribute('dir') !== dir && dir !== null) root.setAttribute('dir', dir);
    if (root.getAttribute('lang') !== lang && lang !== null) root.setAttribute('lang', lang);
  };
  const observer = new MutationObserver(restore);
  observer.observe(root, { attributes: true, attributeFilter: ['dir', 'lang'] });
  return () => {
    observer.disconnect();
    restore();
  };
}
