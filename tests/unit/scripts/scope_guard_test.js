// The launcher scope guard, run with node against a stand-in window: its target function over
// the shared table of tests/fixtures/e2e/scope/targets.json, and what its run at load does with
// session storage, the "kvb" fallback and frames.
// Usage: node scope_guard_test.js <scope_guard.js> <targets.json>
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const vm = require("node:vm");

const [guardPath, tablePath] = process.argv.slice(2);
const guardSource = fs.readFileSync(guardPath, "utf8");
const table = JSON.parse(fs.readFileSync(tablePath, "utf8"));
const H = "https://app.kelvo.test";
const S = table.S;
const expand = (text) =>
  text === "S" ? S : text === "H" || text.startsWith("H/") ? H + text.slice(1) : text;

// A session storage whose every use can be made to throw.
class Storage {
  constructor(entries = {}) {
    this.map = new Map(Object.entries(entries));
    this.broken = false;
    this.full = false;
  }
  getItem(key) {
    if (this.broken) throw new Error("SecurityError");
    return this.map.has(key) ? this.map.get(key) : null;
  }
  setItem(key, value) {
    if (this.broken || this.full) throw new Error("QuotaExceededError");
    this.map.set(key, String(value));
  }
}

// A window at `href` with the start address `start`; `replaced` collects location.replace calls.
function makeWindow({ href, start, referrer = "", storage = new Storage(), frame = false,
                      replaceThrows = false, referrerThrows = false, now = 1_000_000 }) {
  const replaced = [];
  if (!arguments[0].hasOwnProperty("start")) start = S;
  const win = {
    URL,
    JSON,
    Date: { now: () => now },
    Number,
    String,
    __KV_PANEL_URL: start,
    location: {
      href,
      replace(url) {
        if (replaceThrows) throw new Error("navigation refused");
        replaced.push(url);
      },
    },
    document: {},
  };
  Object.defineProperty(win.document, "referrer", {
    get() {
      if (referrerThrows) throw new Error("no referrer");
      return referrer;
    },
  });
  Object.defineProperty(win, "sessionStorage", {
    get() {
      if (storage === "throws") throw new Error("SecurityError");
      return storage;
    },
  });
  win.window = win;
  win.top = frame ? {} : win;
  return { win, replaced, storage };
}

function runGuard(win) {
  vm.runInNewContext(guardSource, win);
}

let failures = 0;
function check(name, fn) {
  try {
    fn();
  } catch (e) {
    failures++;
    console.log(`FAIL ${name}\n  ${String(e.message).split("\n").join("\n  ")}`);
  }
}

// ---- The target function over the shared table -------------------------------------------------
const { win: tableWindow } = makeWindow({ href: "https://example.test/", start: "" });
runGuard(tableWindow);
const scopeTarget = tableWindow.__kvScopeTarget;
assert.equal(typeof scopeTarget, "function");
for (const [name, start, here, referrer, expected] of table.rows)
  check(`target: ${name}`, () =>
    assert.equal(scopeTarget(expand(start), expand(here), expand(referrer)), expand(expected)));

check("target: any arguments answer without throwing", () => {
  for (const args of [[], [undefined, null, 5], [Symbol("s"), {}, []], [S, Symbol("h"), ""]])
    assert.equal(scopeTarget(...args), "");
});

// ---- The run at load -----------------------------------------------------------------------------
const BOUNCE_KEY = "kelvo.scope.bounce";
const record = (n, t) => JSON.stringify({ n, t });
const NOW = 1_000_000;

const storageRows = [
  // name, stored record (or undefined), expected replace target (or null), expected record after
  ["the first bounce starts a series", undefined, S, record(1, NOW)],
  ["a recent record counts on", record(2, NOW - 14999), S, record(3, NOW)],
  ["the fourth landing stays, record untouched", record(3, NOW - 100), null, record(3, NOW - 100)],
  ["a record 15 s old starts a new series", record(3, NOW - 15000), S, record(1, NOW)],
  ["a record from the future counts as recent", record(3, NOW + 5000), null, record(3, NOW + 5000)],
  ["a fractional count is truncated", record(2.9, NOW), S, record(3, NOW)],
  ["a record without a time starts afresh", JSON.stringify({ n: 7 }), S, record(1, NOW)],
  ["a record whose count is no number starts afresh", JSON.stringify({ n: "2", t: NOW }), S, record(1, NOW)],
  ["a record of null starts afresh", "null", S, record(1, NOW)],
];
for (const [name, stored, target, after] of storageRows)
  check(`storage: ${name}`, () => {
    const storage = new Storage(stored === undefined ? {} : { [BOUNCE_KEY]: stored });
    const { win, replaced } = makeWindow({ href: H + "/", storage, now: NOW });
    runGuard(win);
    assert.deepEqual(replaced, target ? [target] : []);
    assert.equal(storage.getItem(BOUNCE_KEY), after);
  });

const S_KVB = (n) => S + "&kvb=" + n;
const fallbackRows = [
  // name, storage, here, expected replace target (or null)
  ["storage that throws on reading: kvb=1", () => "throws", H + "/", S_KVB(1)],
  ["storage that cannot be written: kvb=1", () => Object.assign(new Storage(), { full: true }), H + "/", S_KVB(1)],
  ["a corrupt record: kvb=1", () => new Storage({ [BOUNCE_KEY]: "{n:1" }), H + "/", S_KVB(1)],
  ["kvb=1 in the address goes on to kvb=2", () => "throws", H + "/?kvb=1", S_KVB(2)],
  ["kvb=1 in the fragment counts too", () => "throws", H + "/#x&kvb=1", S_KVB(2)],
  ["kvb=2 stays", () => "throws", H + "/?kvb=2", null],
  ["kvb=17 stays", () => "throws", H + "/index.html?a=1&kvb=17", null],
  ["kvb without digits counts as none", () => "throws", H + "/?kvb=x", S_KVB(1)],
  ["a kvb that is not its own key counts as none", () => "throws", H + "/?xkvb=5", S_KVB(1)],
];
for (const [name, storage, href, target] of fallbackRows)
  check(`fallback: ${name}`, () => {
    const { win, replaced } = makeWindow({ href, storage: storage() });
    runGuard(win);
    assert.deepEqual(replaced, target ? [target] : []);
  });

check("fallback: a kvb already in the start address is replaced", () => {
  const start = H + "/app/banking?kvb=9&x=1";
  const { win, replaced } = makeWindow({ href: H + "/?kvb=1", start, storage: "throws" });
  runGuard(win);
  assert.deepEqual(replaced, [H + "/app/banking?kvb=2&x=1"]);
});

check("run: a second run in the same document does nothing", () => {
  const { win, replaced, storage } = makeWindow({ href: H + "/" });
  runGuard(win);
  runGuard(win);
  assert.equal(replaced.length, 1);
  assert.equal(storage.getItem(BOUNCE_KEY), record(1, NOW));
});

check("run: in a frame nothing moves, but the target function is there", () => {
  const { win, replaced, storage } = makeWindow({ href: H + "/", frame: true });
  runGuard(win);
  assert.deepEqual(replaced, []);
  assert.equal(storage.getItem(BOUNCE_KEY), null);
  assert.equal(typeof win.__kvScopeTarget, "function");
  assert.equal(win.__KV_SCOPE_GUARD__, true);
});

check("run: without a start address nothing moves", () => {
  for (const start of [undefined, "", 42]) {
    const { win, replaced } = makeWindow({ href: H + "/", start });
    runGuard(win);
    assert.deepEqual(replaced, [], String(start));
  }
});

check("run: the referrer decides for a page the launcher opened", () => {
  const { win, replaced } = makeWindow({ href: H + "/app/other", referrer: H + "/" });
  runGuard(win);
  assert.deepEqual(replaced, [S]);
});

check("run: a referrer that cannot be read counts as none", () => {
  const { win, replaced } = makeWindow({ href: H + "/app/other", referrerThrows: true });
  runGuard(win);
  assert.deepEqual(replaced, []);
});

check("run: a refused navigation never reaches the page", () => {
  for (const storage of [new Storage(), "throws"]) {
    const { win } = makeWindow({ href: H + "/", storage, replaceThrows: true });
    assert.doesNotThrow(() => runGuard(win));
  }
});

check("run: calling the target function never navigates or touches storage", () => {
  const storage = new Storage();
  const { win, replaced } = makeWindow({ href: H + "/app/banking", storage });
  runGuard(win);
  assert.equal(win.__kvScopeTarget(S, H + "/", ""), S);
  assert.deepEqual(replaced, []);
  assert.equal(storage.map.size, 0);
});

const total = table.rows.length;
console.log(failures ? `${failures} failed` : `all passed (${total} table rows and the load runs)`);
process.exit(failures ? 1 : 0);
