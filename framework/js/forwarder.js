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
    // The page API puts the id first; reading it from there spares parsing a large call twice.
    var lead = /^\{"id":("[^"\\]*")/.exec(text);
    var id;
    try { id = JSON.parse(lead ? lead[1] : text); if (!lead) id = id.id; } catch (e) { return; }
    handler.postMessage(location.href + "\n" + text).then(function (reply) { answer(id, String(reply)); }, function (err) {
      answer(id, JSON.stringify({ ok: false, error: String((err && err.message) || err) }));
    });
  });
})();
