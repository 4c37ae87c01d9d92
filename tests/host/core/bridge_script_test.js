// The page-side bridge script in a stand-in for the WebView2 page, talking to the real host
// answers (bridge_tool). Usage: node bridge_script_test.js <path of bridge_tool>
"use strict";
const assert = require("node:assert");
const { execFileSync } = require("node:child_process");

const tool = process.argv[2];
const script = execFileSync(tool, ["script"], { encoding: "utf8" });
const hostAnswer = (message) => execFileSync(tool, ["answer"], { input: message, encoding: "utf8" });

const listeners = [];
const posted = [];
globalThis.window = globalThis;
window.chrome = {
  webview: {
    addEventListener(type, listener) {
      assert.strictEqual(type, "message");
      listeners.push(listener);
    },
    postMessage(message) {
      assert.strictEqual(typeof message, "string");
      posted.push(message);
    },
  },
};
const deliver = (data) => listeners.forEach((listener) => listener({ data }));

async function main() {
  new Function(script)();
  const bridge = window.__LARKOMIR__;
  assert.ok(Object.isFrozen(bridge), "the bridge object can be changed by the page");

  // Requests carry an id and either module and operation, or a command name.
  const setTitle = bridge.invoke("window", "set_title", { title: "Другое" });
  const greet = bridge.command("greet");
  assert.deepStrictEqual(posted.map((message) => JSON.parse(message)), [
    { id: 0, module: "window", operation: "set_title", args: { title: "Другое" } },
    { id: 1, command: "greet" },
  ]);
  const setTitleRefused = assert.rejects(setTitle, (error) => {
    assert.strictEqual(error, "Command set_title not allowed by ACL");
    return true;
  });
  const greetRefused = assert.rejects(greet, (error) => {
    assert.strictEqual(error, "Command greet not found");
    return true;
  });

  // The host posts its answers as JSON, so they arrive as objects. Stray and malformed answers
  // settle nothing; real ones settle by id, in any order.
  deliver({ id: 99, ok: false, error: "stray" });
  deliver("not json");
  deliver({ id: 0 });
  deliver({ id: 0, ok: "false", error: "ok is not a boolean" });
  deliver(null);
  deliver(7);
  deliver(JSON.parse(hostAnswer(posted[1])));
  deliver(JSON.parse(hostAnswer(posted[0])));
  await Promise.all([setTitleRefused, greetRefused]);

  // A successful answer resolves with its value; an answer as a JSON string is taken too.
  const value = bridge.command("anything");
  deliver({ id: 2, ok: true, value: 5 });
  assert.strictEqual(await value, 5);
  const refused = bridge.command("other");
  deliver(hostAnswer(posted[3]));
  await assert.rejects(refused, (error) => {
    assert.strictEqual(error, "Command other not found");
    return true;
  });

  // Running the script again (a second injection) keeps the first bridge.
  new Function(script)();
  assert.strictEqual(window.__LARKOMIR__, bridge);
  assert.throws(() => {
    window.__LARKOMIR__ = {};
  }, TypeError);
}

// A promise that never settles would let Node.js end with 0 before the checks ran: only a
// finished run clears the failure code.
process.exitCode = 1;
main().then(
  () => {
    console.log("bridge script: ok");
    process.exitCode = 0;
  },
  (error) => {
    console.error(error);
    process.exit(1);
  },
);
