// The desktop bridge, run with node against a stand-in window whose page API records the calls:
// which messages reach which command with which arguments, whom it trusts, and the probe.
// Usage: node desktop_bridge_test.js <composed desktop bridge script>
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const vm = require("node:vm");

const source = fs.readFileSync(process.argv[2], "utf8");
const OWN = "https://app.kelvo.test";
// Values made in the script's own realm, as plain values of this one (what travels as JSON).
const plain = (value) => JSON.parse(JSON.stringify(value));

// A window on `origin`; `available` is what tts_available answers ("reject" refuses the call).
function makePage({ origin = OWN, available = true, api = true } = {}) {
  const calls = [];
  const posted = [];
  const listeners = [];
  const win = {
    URL,
    location: { origin },
    addEventListener(type, fn) {
      if (type === "message") listeners.push(fn);
    },
    postMessage(data, targetOrigin) {
      posted.push({ to: "window", data: plain(data), targetOrigin });
    },
  };
  win.window = win;
  if (api)
    win.__WEBSHELL__ = {
      core: {
        invoke(cmd, args) {
          calls.push({ cmd, args: plain(args) });
          if (cmd === "tts_available")
            return available === "reject" ? Promise.reject("not allowed") : Promise.resolve(available);
          return Promise.resolve(null);
        },
      },
    };
  const run = () => vm.runInNewContext(source, win);
  run();
  const send = async (data, eventOrigin = origin, sourceWindow) => {
    for (const fn of listeners) fn({ data, origin: eventOrigin, source: sourceWindow });
    for (let i = 0; i < 5; i++) await new Promise((r) => setImmediate(r));
  };
  return { win, calls, posted, listeners, send, run };
}

const speakArgs = (calls) => calls.filter((c) => c.cmd === "tts_speak").map((c) => c.args);

const tests = [];
const test = (name, fn) => tests.push([name, fn]);

test("installs once and marks the page", async () => {
  const page = makePage();
  page.run();
  assert.equal(page.listeners.length, 1);
  assert.equal(page.win.__KELVO_DESKTOP__, true);
  assert.equal(page.win.__KELVO_DESKTOP_BRIDGE_INSTALLED__, true);
});

const speakRows = [
  // name, message fields, expected tts_speak arguments (or null: nothing called, no probe)
  ["plain text", { text: "سلام" }, { text: "سلام", lang: "fa-IR", rate: 1 }],
  ["white space only", { text: " \n\t " }, null],
  ["text not a string", { text: 42 }, null],
  ["no text", {}, null],
  ["cut to 400 before trimming", { text: "a".repeat(399) + " " + "b".repeat(100) }, { text: "a".repeat(399), lang: "fa-IR", rate: 1 }],
  ["a cut through a surrogate pair drops its first half", { text: "c".repeat(399) + "\u{1F600}z" }, { text: "c".repeat(399), lang: "fa-IR", rate: 1 }],
  ["a pair that ends at the cut is kept", { text: "c".repeat(398) + "\u{1F600}z" }, { text: "c".repeat(398) + "\u{1F600}", lang: "fa-IR", rate: 1 }],
  ["trimmed at both ends", { text: "  word  " }, { text: "word", lang: "fa-IR", rate: 1 }],
  ["rate 2 kept", { text: "x", rate: 2 }, { text: "x", lang: "fa-IR", rate: 2 }],
  ["rate 0.5 kept", { text: "x", rate: 0.5 }, { text: "x", lang: "fa-IR", rate: 0.5 }],
  ["rate 2.5 gives 1", { text: "x", rate: 2.5 }, { text: "x", lang: "fa-IR", rate: 1 }],
  ["rate 0 gives 1", { text: "x", rate: 0 }, { text: "x", lang: "fa-IR", rate: 1 }],
  ["negative rate gives 1", { text: "x", rate: -1 }, { text: "x", lang: "fa-IR", rate: 1 }],
  ["NaN rate gives 1", { text: "x", rate: NaN }, { text: "x", lang: "fa-IR", rate: 1 }],
  ["numeric string rate gives 1", { text: "x", rate: "1.5" }, { text: "x", lang: "fa-IR", rate: 1 }],
  ["lang kept", { text: "x", lang: "en-US" }, { text: "x", lang: "en-US", rate: 1 }],
  ["empty lang kept", { text: "x", lang: "" }, { text: "x", lang: "", rate: 1 }],
  ["lang not a string gives fa-IR", { text: "x", lang: 7 }, { text: "x", lang: "fa-IR", rate: 1 }],
];
for (const [name, fields, expected] of speakRows)
  test(`speak: ${name}`, async () => {
    const page = makePage();
    await page.send({ type: "kelvo.tts.speak", ...fields });
    if (expected === null) assert.deepEqual(page.calls, []);
    else assert.deepEqual(speakArgs(page.calls), [expected]);
  });

test("speak: probes once for many messages", async () => {
  const page = makePage();
  await page.send({ type: "kelvo.tts.speak", text: "one" });
  await page.send({ type: "kelvo.tts.speak", text: "two" });
  assert.deepEqual(page.calls.map((c) => c.cmd), ["tts_available", "tts_speak", "tts_speak"]);
});

test("speak: nothing when speech is unavailable, refused, or there is no page API", async () => {
  for (const options of [{ available: false }, { available: "reject" }, { api: false }]) {
    const page = makePage(options);
    await page.send({ type: "kelvo.tts.speak", text: "x" });
    await page.send({ type: "kelvo.tts.speak", text: "y" });
    assert.deepEqual(speakArgs(page.calls), [], JSON.stringify(options));
    assert.ok(page.calls.filter((c) => c.cmd === "tts_available").length <= 1);
  }
});

test("speak: a message handled while the probe waits is dropped", async () => {
  const page = makePage();
  for (const fn of page.listeners) {
    fn({ data: { type: "kelvo.tts.speak", text: "first" }, origin: OWN });
    fn({ data: { type: "kelvo.tts.speak", text: "second" }, origin: OWN });
  }
  await page.send({ type: "kelvo.tts.other" });
  assert.deepEqual(speakArgs(page.calls).map((a) => a.text), ["first"]);
});

test("stop: nothing before a probe answered true, then tts_stop", async () => {
  const page = makePage();
  await page.send({ type: "kelvo.tts.stop" });
  assert.deepEqual(page.calls, []);
  await page.send({ type: "kelvo.tts.ping" });
  await page.send({ type: "kelvo.tts.stop" });
  assert.deepEqual(page.calls.map((c) => c.cmd), ["tts_available", "tts_stop"]);
  assert.deepEqual(page.calls[1].args, {});
});

test("ping: one pong to the sender's origin when available", async () => {
  const page = makePage();
  const frame = { posted: [], postMessage(data, to) { this.posted.push({ data: plain(data), to }); } };
  await page.send({ type: "kelvo.tts.ping" }, "https://sub.app.kelvo.test", frame);
  assert.deepEqual(frame.posted, [{ data: { type: "kelvo.tts.pong" }, to: "https://sub.app.kelvo.test" }]);
  await page.send({ type: "kelvo.tts.ping" });
  assert.deepEqual(page.posted, [{ to: "window", data: { type: "kelvo.tts.pong" }, targetOrigin: OWN }]);
});

test("ping: silence when unavailable or refused", async () => {
  for (const available of [false, "reject"]) {
    const page = makePage({ available });
    await page.send({ type: "kelvo.tts.ping" });
    await page.send({ type: "kelvo.tts.ping" });
    assert.deepEqual(page.posted, []);
    assert.equal(page.calls.length, 1);
  }
});

test("ping: an opaque own origin is answered to any origin", async () => {
  const page = makePage({ origin: "null" });
  await page.send({ type: "kelvo.tts.ping" }, "null");
  assert.deepEqual(page.posted.map((p) => p.targetOrigin), ["*"]);
});

const originRows = [
  ["the page's own origin", OWN, true],
  ["the platform domain", "https://kelvo.test", true],
  ["a subdomain", "https://a.b.kelvo.test:8443", true],
  ["plain http on a subdomain", "http://play.kelvo.test", true],
  ["localhost on any port", "http://localhost:5173", true],
  ["127.0.0.1 on any port", "https://127.0.0.1:9", true],
  ["another domain", "https://example.test", false],
  ["the domain mid-host", "https://kelvo.test.example.test", false],
  ["the domain without its dot", "https://evilkelvo.test", false],
  ["an opaque origin", "null", false],
  ["garbage", "not an origin", false],
];
for (const [name, origin, trusted] of originRows)
  test(`origin: ${name}`, async () => {
    const page = makePage();
    await page.send({ type: "kelvo.tts.ping" }, origin, { postMessage() {} });
    assert.equal(page.calls.length, trusted ? 1 : 0);
  });

test("messages without the prefix or a string type are ignored", async () => {
  const page = makePage();
  for (const data of [null, "kelvo.tts.ping", { type: 5 }, { type: "tts.ping" }, { type: "Kelvo.tts.ping" }, { type: "kelvo.tts.pong" }])
    await page.send(data);
  assert.deepEqual(page.calls, []);
  assert.deepEqual(page.posted, []);
});

test("a page API that throws is no speech", async () => {
  const page = makePage();
  page.win.__WEBSHELL__.core.invoke = () => { throw new Error("gone"); };
  await page.send({ type: "kelvo.tts.ping" });
  await page.send({ type: "kelvo.tts.speak", text: "x" });
  assert.deepEqual(page.posted, []);
});

(async () => {
  let failures = 0;
  for (const [name, fn] of tests) {
    try {
      await fn();
    } catch (e) {
      failures++;
      console.log(`FAIL ${name}\n  ${String(e.message).split("\n").join("\n  ")}`);
    }
  }
  console.log(failures ? `${failures} failed` : `all ${tests.length} passed`);
  process.exit(failures ? 1 : 0);
})();
