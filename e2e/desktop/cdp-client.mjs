// A small Chrome DevTools Protocol client for the desktop app's web views (Qt WebEngine's remote
// debugging port). Playwright cannot attach to Qt WebEngine, so pages are driven per target.
// Needs Node's WebSocket (node --experimental-websocket on Node 20).

export async function listTargets(port) {
  const response = await fetch(`http://127.0.0.1:${port}/json/list`);
  return response.json();
}

export class PageSession {
  static async open(target) {
    const socket = new WebSocket(target.webSocketDebuggerUrl);
    await new Promise((resolve, reject) => {
      socket.addEventListener('open', resolve, { once: true });
      socket.addEventListener('error', reject, { once: true });
    });
    return new PageSession(socket, target);
  }

  constructor(socket, target) {
    this.socket = socket;
    this.target = target;
    this.nextId = 0;
    this.pending = new Map();
    socket.addEventListener('message', (message) => {
      const data = JSON.parse(message.data);
      const call = this.pending.get(data.id);
      if (!call) return;
      this.pending.delete(data.id);
      if (data.error) call.reject(new Error(data.error.message));
      else call.resolve(data.result);
    });
  }

  send(method, params = {}) {
    const id = ++this.nextId;
    this.socket.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }

  /** Evaluates an expression (awaiting a promise) in the page and returns its JSON value. */
  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', {
      expression,
      awaitPromise: true,
      returnByValue: true,
    });
    if (exceptionDetails) throw new Error(exceptionDetails.exception?.description ?? exceptionDetails.text);
    return result.value;
  }

  /** Calls a host command from this page; resolves {ok} or {error} with the host's string. */
  invoke(command, args = {}) {
    return this.evaluate(
      `window.braxoHost.invoke(${JSON.stringify(command)}, ${JSON.stringify(args)})` +
        `.then((ok) => ({ ok }), (error) => ({ error: String(error) }))`,
    );
  }

  /**
   * Clicks the centre of the first element matching `selector` whose text includes `text`, as a
   * mouse would, once the element has stopped moving (menus and popovers are placed a moment
   * after they appear).
   */
  async click(selector, text = '') {
    const box = await this.evaluate(`new Promise((resolve) => {
      const deadline = Date.now() + 10000;
      let last = null;
      const look = () => {
        const element = [...document.querySelectorAll(${JSON.stringify(selector)})]
          .find((e) => e.textContent.includes(${JSON.stringify(text)}) && e.getBoundingClientRect().width > 0);
        if (element) {
          element.scrollIntoView({ block: 'center' });
          const r = element.getBoundingClientRect();
          const centre = { x: r.left + r.width / 2, y: r.top + r.height / 2 };
          if (last && last.x === centre.x && last.y === centre.y) return resolve(centre);
          last = centre;
        } else {
          last = null;
        }
        if (Date.now() > deadline) resolve(null);
        else setTimeout(look, 50);
      };
      look();
    })`);
    if (!box) throw new Error(`nothing to click: ${selector} "${text}"`);
    for (const type of ['mouseMoved', 'mousePressed', 'mouseReleased']) {
      await this.send('Input.dispatchMouseEvent', { type, x: box.x, y: box.y, button: 'left', clickCount: 1 });
    }
  }

  /** Replaces the text of the input matching `selector` as typing would. */
  async fill(selector, value) {
    const found = await this.evaluate(`new Promise((resolve) => {
      const deadline = Date.now() + 10000;
      const look = () => {
        const e = document.querySelector(${JSON.stringify(selector)});
        if (e) { e.focus(); e.select(); resolve(true); }
        else if (Date.now() > deadline) resolve(false);
        else setTimeout(look, 50);
      };
      look();
    })`);
    if (!found) throw new Error(`nothing to fill: ${selector}`);
    await this.send('Input.insertText', { text: value });
  }

  /** The page's visible text. */
  text() {
    return this.evaluate('document.body.innerText');
  }

  close() {
    this.socket.close();
  }
}
