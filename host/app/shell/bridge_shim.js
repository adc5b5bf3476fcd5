// Published to every page before its own scripts: window.braxoHost, the desktop host.
(function () {
  'use strict';
  if (window.braxoHost || typeof qt === 'undefined' || !qt.webChannelTransport) return;
  var pending = new Map();
  var listeners = new Map();
  var queued = [];
  var bridge = null;
  var nextId = 0;

  function send(id, command, args) {
    bridge.invoke(id, command, JSON.stringify(args === undefined ? {} : args));
  }

  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.braxoBridge;
    bridge.answered.connect(function (id, ok, text) {
      var call = pending.get(id);
      if (!call) return;
      pending.delete(id);
      var value = JSON.parse(text);
      if (ok) call.resolve(value);
      else call.reject(value);
    });
    bridge.hostEvent.connect(function (event, text) {
      var handlers = listeners.get(event);
      if (!handlers) return;
      var payload = JSON.parse(text);
      Array.from(handlers).forEach(function (handler) {
        try {
          handler(payload);
        } catch (error) {
          console.error('Host event handler error:', error);
        }
      });
    });
    queued.splice(0).forEach(function (call) {
      send(call[0], call[1], call[2]);
    });
  });

  var host = {
    invoke: function (command, args) {
      return new Promise(function (resolve, reject) {
        var id = String(++nextId);
        pending.set(id, { resolve: resolve, reject: reject });
        if (bridge) send(id, command, args);
        else queued.push([id, command, args]);
      });
    },
    listen: function (event, handler) {
      var handlers = listeners.get(event);
      if (!handlers) listeners.set(event, (handlers = new Set()));
      handlers.add(handler);
      return function () {
        handlers.delete(handler);
      };
    },
  };
  Object.defineProperty(window, 'braxoHost', { value: Object.freeze(host), writable: false, configurable: false });
})();
