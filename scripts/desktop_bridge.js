// The desktop bridge: answers the panel pages' speech messages (kelvo.tts.*), which they post to
// their parent frame, with the shell's speech commands. In a top-level window that parent is the
// window itself, so one listener here serves the panel unchanged. Runs once per document and never
// lets a failure of its own reach the page.
(function () {
  "use strict";
  try {
    if (window.__KELVO_DESKTOP_BRIDGE_INSTALLED__) return;
    window.__KELVO_DESKTOP_BRIDGE_INSTALLED__ = true;
    window.__KELVO_DESKTOP__ = true;
  } catch (e) {
    return;
  }

  // Filled in at build time from the platform-domain setting; the bridge trusts it and every
  // subdomain of it.
  var PLATFORM_DOMAIN = "@PLATFORM_DOMAIN@";
  var PREFIX = "kelvo.tts.";
  var MAX_TEXT = 400;
  var nativeTtsProbed = false;
  var nativeTtsAvailable = false;

  function isTrustedOrigin(origin) {
    try {
      if (origin === window.location.origin) return true;
      var host = new URL(origin).hostname;
      return host === PLATFORM_DOMAIN || host.endsWith("." + PLATFORM_DOMAIN) ||
        host === "localhost" || host === "127.0.0.1";
    } catch (e) {
      return false;
    }
  }

  function isPromise(value) {
    return !!value && typeof value.then === "function";
  }

  // The command's promise, or null when the page has no command interface or the call throws.
  function invoke(cmd, args) {
    try {
      var api = window.__WEBSHELL__;
      if (!api || !api.core || typeof api.core.invoke !== "function") return null;
      return api.core.invoke(cmd, args);
    } catch (e) {
      return null;
    }
  }

  // For calls whose outcome nobody reads: a refusal must not surface as an unhandled rejection.
  function invokeAndForget(cmd, args) {
    var call = invoke(cmd, args);
    if (isPromise(call)) {
      try { call.then(undefined, function () {}); } catch (e) { }
    }
  }

  // Asks once per document; until the answer is in, and after any failure, speech counts as off.
  function probeNativeTts() {
    if (nativeTtsProbed) return Promise.resolve(nativeTtsAvailable);
    nativeTtsProbed = true;
    var call = invoke("tts_available", {});
    if (!isPromise(call)) {
      nativeTtsAvailable = false;
      return Promise.resolve(false);
    }
    return new Promise(function (resolve) {
      function fail() {
        nativeTtsAvailable = false;
        resolve(false);
      }
      try {
        call.then(function (answer) {
          nativeTtsAvailable = !!answer;
          resolve(nativeTtsAvailable);
        }, fail);
      } catch (e) {
        fail();
      }
    });
  }

  // The first MAX_TEXT code units. A cut through a surrogate pair would leave half a character,
  // which no command call can carry (the call would be refused whole), so that half goes too.
  function cut(text) {
    if (text.length <= MAX_TEXT) return text;
    var last = text.charCodeAt(MAX_TEXT - 1);
    return text.slice(0, last >= 0xD800 && last <= 0xDBFF ? MAX_TEXT - 1 : MAX_TEXT);
  }

  function speak(data) {
    var text = typeof data.text === "string" ? cut(data.text).trim() : "";
    if (!text) return;
    var lang = typeof data.lang === "string" ? data.lang : "fa-IR";
    var rate = typeof data.rate === "number" && data.rate > 0 && data.rate <= 2 ? data.rate : 1.0;
    probeNativeTts().then(function (available) {
      if (available) invokeAndForget("tts_speak", { text: text, lang: lang, rate: rate });
    });
  }

  function answerPing(event) {
    probeNativeTts().then(function (available) {
      if (!available) return;
      try {
        var target = event.source || window;
        target.postMessage({ type: "kelvo.tts.pong" }, event.origin === "null" ? "*" : event.origin);
      } catch (e) { }
    });
  }

  function onMessage(event) {
    try {
      var data = event.data;
      if (!data || typeof data.type !== "string" || data.type.indexOf(PREFIX) !== 0) return;
      if (!isTrustedOrigin(event.origin)) return;
      if (data.type === "kelvo.tts.speak") speak(data);
      else if (data.type === "kelvo.tts.stop") {
        if (nativeTtsAvailable) invokeAndForget("tts_stop", {});
      } else if (data.type === "kelvo.tts.ping") answerPing(event);
    } catch (e) { }
  }

  try {
    window.addEventListener("message", onMessage);
  } catch (e) { }
})();
