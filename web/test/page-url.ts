declare global {
  // vitest's jsdom environment exposes its instance under this name
  var jsdom: { reconfigure(settings: { url: string }): void };
}

/** Moves the test page to another address, as if the window had loaded it. */
export function setPageUrl(url: string): void {
  globalThis.jsdom.reconfigure({ url });
}
