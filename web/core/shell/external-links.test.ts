import { afterEach, describe, expect, it } from 'vitest';
import { installFakeHost } from '../../test/fake-host';
import { installExternalLinkHandler, opensExternally } from './external-links';

function anchor(href: string | null, target?: string): HTMLAnchorElement {
  const element = document.createElement('a');
  if (href !== null) element.setAttribute('href', href);
  if (target) element.target = target;
  return element;
}

const click = (init: MouseEventInit = {}) => new MouseEvent('click', { button: 0, bubbles: true, cancelable: true, ...init });

afterEach(() => {
  delete window.braxoHost;
  document.body.innerHTML = '';
});

describe('external links', () => {
  it.each<[string, HTMLAnchorElement, MouseEventInit, boolean]>([
    ['an https link with target _blank', anchor('https://example.com/docs', '_blank'), {}, true],
    ['the same link without _blank or modifiers', anchor('https://example.com/docs'), {}, false],
    ['a link clicked with Ctrl', anchor('https://example.com/docs'), { ctrlKey: true }, true],
    ['a link clicked with Shift', anchor('mailto:team@example.com'), { shiftKey: true }, true],
    ['a tel link with _blank', anchor('tel:+989120000000', '_blank'), {}, true],
    ['a javascript: link with _blank', anchor('javascript:alert("gotcha")', '_blank'), {}, false],
    ['a file link with _blank', anchor('file:///etc/passwd', '_blank'), {}, false],
    ['a click with Meta held', anchor('https://example.com', '_blank'), { metaKey: true }, false],
    ['a click with Alt held', anchor('https://example.com', '_blank'), { altKey: true }, false],
    ['a middle click', anchor('https://example.com', '_blank'), { button: 1 }, false],
    ['an anchor without href', anchor(null, '_blank'), {}, false],
  ])('%s', (_name, element, init, external) => {
    expect(opensExternally(click(init), element)).toBe(external);
  });

  it('hands a _blank link to the system opener instead of the window', async () => {
    const host = installFakeHost();
    const uninstall = installExternalLinkHandler();
    const link = anchor('https://example.com/docs', '_blank');
    link.innerHTML = '<span>docs</span>';
    document.body.append(link);
    const event = click();
    link.querySelector('span')!.dispatchEvent(event);
    uninstall();
    expect(event.defaultPrevented).toBe(true);
    await Promise.resolve();
    expect(host.calls).toEqual([{ command: 'shell:opener.open_url', args: { url: 'https://example.com/docs' } }]);
  });
});
