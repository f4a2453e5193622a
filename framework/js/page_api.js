// The page API: commands and events for pages of the application's windows. Calls travel as JSON
// text to a forwarder in an isolated script world, which adds the document's real address; the
// page cannot reach the native side any other way.
(function () {
  "use strict";
  if (window.__WEBSHELL__) return;
  var pending = new Map();
  var listeners = new Map();
  var nextId = 1;
  var nonce = Math.random().toString(36).slice(2);

  window.addEventListener("__webshell_reply", function (ev) {
    var msg;
    try { msg = JSON.parse(ev.detail); } catch (e) { return; }
    var entry = pending.get(msg.id);
    if (!entry) return;
    pending.delete(msg.id);
    var reply;
    try { reply = JSON.parse(msg.reply); } catch (e) { entry.reject("malformed reply"); return; }
    if (reply.ok) entry.resolve(reply.value); else entry.reject(reply.error);
  });

  window.addEventListener("__webshell_event", function (ev) {
    var msg;
    try { msg = JSON.parse(ev.detail); } catch (e) { return; }
    var set = listeners.get(msg.event);
    if (!set) return;
    set.forEach(function (entry) {
      try { entry.handler({ event: msg.event, id: entry.id, payload: msg.payload }); } catch (e) { }
    });
  });

  function toBase64(bytes) {
    var s = "";
    for (var i = 0; i < bytes.length; i++) s += String.fromCharCode(bytes[i]);
    return btoa(s);
  }

  function invoke(cmd, args) {
    return new Promise(function (resolve, reject) {
      var id = nonce + ":" + (nextId++);
      var call = { id: id, cmd: String(cmd) };
      if (args instanceof ArrayBuffer) call.bytes = toBase64(new Uint8Array(args));
      else if (ArrayBuffer.isView(args)) call.bytes = toBase64(new Uint8Array(args.buffer, args.byteOffset, args.byteLength));
      else call.args = args === undefined ? {} : args;
      var text;
      try { text = JSON.stringify(call); } catch (e) { reject(String(e)); return; }
      pending.set(id, { resolve: resolve, reject: reject });
      window.dispatchEvent(new CustomEvent("__webshell_invoke", { detail: text }));
    });
  }

  var nextListener = 1;
  function listen(event, handler) {
    return invoke("plugin:event|listen", { event: event }).then(function () {
      var id = nextListener++;
      if (!listeners.has(event)) listeners.set(event, new Set());
      var entry = { id: id, handler: handler };
      listeners.get(event).add(entry);
      return function () { unlisten(event, entry); };
    });
  }
  function unlisten(event, entry) {
    var set = listeners.get(event);
    if (set) set.delete(entry);
    return invoke("plugin:event|unlisten", { event: event, id: entry.id });
  }
  function emit(event, payload) {
    return invoke("plugin:event|emit", { event: event, payload: payload === undefined ? null : payload });
  }
  function emitTo(target, event, payload) {
    return invoke("plugin:event|emit_to", { target: target, event: event, payload: payload === undefined ? null : payload });
  }

  var api = Object.freeze({
    core: Object.freeze({ invoke: invoke }),
    event: Object.freeze({ listen: listen, emit: emit, emitTo: emitTo })
  });
  Object.defineProperty(window, "__WEBSHELL__", { value: api, writable: false, configurable: false, enumerable: false });
})();
