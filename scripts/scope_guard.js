// The launcher scope guard: a window shows its own panel. When it lands on the platform's launcher
// (the root of the host), or on a page the launcher opened, it goes back to its start address
// (window.__KV_PANEL_URL). A few bounces in quick succession end the series, so a start address
// that itself leads to the launcher cannot trap the window. Runs once per document, in the top
// document only, and never lets a failure of its own reach the page.
(function () {
  "use strict";

  // Query keys of sign-in and hand-off routes: those lead back to the panel by themselves.
  var KEEP_PARAMS = ["auth", "next", "redirect", "share", "kelvo_sso", "signin", "login", "ticket"];
  var BOUNCE_KEY = "kelvo.scope.bounce";
  var MAX_BOUNCES = 3;
  var SERIES_MS = 15000;
  var MAX_QUERY_BOUNCES = 2;

  function isLauncherEntry(path) {
    return path === "" || path === "/" || path === "/index.html" || path === "/index.htm" ||
      path === "/home";
  }

  function parse(address) {
    try {
      return new URL(address);
    } catch (e) {
      return null;
    }
  }

  // An opaque origin ("null") is never the same as another, even one that reads the same.
  function sameOrigin(a, b) {
    return a.origin !== "null" && a.origin === b.origin;
  }

  // Where the window must go back to, or "" to leave it. Reads and changes nothing.
  function scopeTarget(start, here, referrer) {
    try {
      var s = parse(start);
      var h = parse(here);
      if (!s || !h || !sameOrigin(s, h)) return "";
      var panel = /^\/app\/[^\/]+/.exec(s.pathname);
      if (!panel) return "";
      var prefix = panel[0];
      if (prefix === "/app/browser") return "";
      if (h.pathname === prefix || h.pathname.indexOf(prefix + "/") === 0) return "";
      for (var i = 0; i < KEEP_PARAMS.length; i++)
        if (h.searchParams.has(KEEP_PARAMS[i])) return "";
      if (isLauncherEntry(h.pathname)) return s.href;
      if (referrer) {
        var r = parse(referrer);
        if (r && sameOrigin(s, r) && isLauncherEntry(r.pathname)) return s.href;
      }
      return "";
    } catch (e) {
      return "";
    }
  }

  // The bounce count of this series, kept in session storage; throws when that storage cannot be
  // used or holds no valid record text.
  function bounceThroughStorage(target) {
    var store = window.sessionStorage;
    var now = Date.now();
    var n = 0;
    var text = store.getItem(BOUNCE_KEY);
    if (text !== null) {
      var record = JSON.parse(text);
      if (record && typeof record === "object" && typeof record.t === "number" &&
          now - record.t < SERIES_MS && typeof record.n === "number")
        n = record.n | 0;
    }
    if (n >= MAX_BOUNCES) return;
    store.setItem(BOUNCE_KEY, JSON.stringify({ n: n + 1, t: now }));
    window.location.replace(target);
  }

  // Without session storage the count travels in the address: "kvb" in the query.
  function bounceThroughQuery(here, target) {
    var seen = 0;
    try {
      var found = /[?&]kvb=([0-9]+)/.exec(here);
      if (found) seen = Number(found[1]) | 0;
    } catch (e) {
      seen = 0;
    }
    if (seen >= MAX_QUERY_BOUNCES) return;
    try {
      var next = new URL(target);
      next.searchParams.set("kvb", String(seen + 1));
      window.location.replace(next.href);
    } catch (e) { }
  }

  try {
    if (window.__KV_SCOPE_GUARD__) return;
    window.__KV_SCOPE_GUARD__ = true;
    window.__kvScopeTarget = scopeTarget;
    if (window.top !== window) return;
    var start = window.__KV_PANEL_URL;
    if (typeof start !== "string" || start === "") return;
    var here = String(window.location.href);
    var referrer = "";
    try {
      referrer = String(document.referrer || "");
    } catch (e) {
      referrer = "";
    }
    var target = scopeTarget(start, here, referrer);
    if (!target) return;
    try {
      bounceThroughStorage(target);
    } catch (e) {
      bounceThroughQuery(here, target);
    }
  } catch (e) { }
})();
