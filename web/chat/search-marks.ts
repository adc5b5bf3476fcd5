const escapeRegExp = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/**
 * Wraps each occurrence of the query in the message's text in `<mark>`, ignoring case. Only
 * text nodes are touched, so the sanitized markup, its links and mentions stay as they were,
 * and a query that looks like markup is only ever text.
 */
export function markQueryInHtml(html: string, query: string): string {
  const needle = query.trim();
  if (needle === '') return html;
  const pattern = new RegExp(escapeRegExp(needle), 'giu');
  const template = document.createElement('template');
  template.innerHTML = html;
  const walker = document.createTreeWalker(template.content, NodeFilter.SHOW_TEXT);
  const texts: Text[] = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) texts.push(node as Text);
  let marked = false;
  for (const text of texts) {
    const value = text.data;
    const matches = [...value.matchAll(pattern)];
    if (matches.length === 0) continue;
    marked = true;
    const pieces = document.createDocumentFragment();
    let at = 0;
    for (const match of matches) {
      const start = match.index ?? 0;
      if (start > at) pieces.append(value.slice(at, start));
      const mark = document.createElement('mark');
      mark.className = 'chat-search-mark';
      mark.textContent = match[0];
      pieces.append(mark);
      at = start + match[0].length;
    }
    if (at < value.length) pieces.append(value.slice(at));
    text.replaceWith(pieces);
  }
  return marked ? template.innerHTML : html;
}
