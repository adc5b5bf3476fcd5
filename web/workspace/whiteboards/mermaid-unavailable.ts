/**
 * Stands in for `@excalidraw/mermaid-to-excalidraw` (see vite.config.ts). The editor's
 * "Mermaid to Excalidraw" converter brings about 5 MB of diagram libraries that would be compiled
 * into the desktop program for a rarely used tool; here it says it is not available instead.
 */
export const MERMAID_UNAVAILABLE_TEXT = 'تبدیل نمودار Mermaid در این برنامه در دسترس نیست';

export function parseMermaidToExcalidraw(): Promise<never> {
  return Promise.reject(new Error(MERMAID_UNAVAILABLE_TEXT));
}
