// Runs in an isolated world of the top document only. Page script can neither reach the message
// handler nor change what `location` says here, so every call carries the document's real address.
(function () {
  "use strict";
  var handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.shellInvoke;
  if (!handler) return;
  function answer(id, replyText) {
    window.dispatchEvent(new CustomEvent("__webshell_reply", { detail: JSON.stringify({ id: id, reply: replyText }) }));
  }
  window.addEventListener("__webshell_invoke", function (ev) {
    var text = ev.detail;
    if (typeof text !== "string") return;
    var id;
    try { id = JSON.parse(text).id; } catch (e) { return; }
    handler.postMessage({ call: text, url: location.href }).then(function (reply) { answer(id, String(reply)); }, function (err) {
      answer(id, JSON.stringify({ ok: false, error: String((err && err.message) || err) }));
    });
  });
})();
