// Generates varied addresses (every kind of part, and the common shape of a web address with
// small departures from it) and what the URL Standard's reference implementation (whatwg-url)
// makes of them, one JSON line each: {"input": …, "base": … or null, "href": … or null (failure)}.
// Deterministic for a seed. Usage: node generate.js SEED COUNT
"use strict";
const { URL } = require("whatwg-url");

const seed = Number(process.argv[2] ?? 1);
const count = Number(process.argv[3] ?? 1000);

// mulberry32: small, fast and the same on every Node.js.
let state = seed >>> 0;
function random() {
  state = (state + 0x6d2b79f5) >>> 0;
  let t = state;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const below = (n) => Math.floor(random() * n);
const chance = (p) => random() < p;
const pick = (items) => items[below(items.length)];
const repeat = (n, make) => Array.from({ length: n }, make).join("");

function oddCase(text) {
  return chance(0.5) ? text : [...text].map((c) => (chance(0.3) ? c.toUpperCase() : c)).join("");
}

// Code points assigned long before Unicode 17.0, so that the reference implementation's newer
// tables (tr46 7.0.0 has Unicode 18.0) give the same answer as ours.
const unicodeText = [
  "ü", "ß", "é", "ñ", "ø", "Ä", "İ", "ς", "Σ", "ж", "Ж", "例", "え", "テスト", "中文", "한국",
  "ا", "ب", "ل", "ي", "א", "ב", "ש", "ه", "١", "٠", "۱", "ह", "्", "\u0301", "\u0308", "\u200c",
  "\u200d", "\u00ad", "\u034f", "\u180e", "\ufe0f", "\u2060", "Ａ", "ｂ", "１", "．", "。", "｡",
  "\u3002", "ﬁ", "㍱", "℡", "⑴", "\u2488", "\ufffd", "\u{1f600}", "\u{1f4a9}", "\u{10000}",
  "\u{1d400}", "\u{e0001}", "\u0080", "\u00a0", "\u2028", "\u0378", "\ufdd0", "\u{10fffd}",
];
const asciiPunct = "!\"$&'()*+,;=_~-`{}|^<>[]@:%/\\?#. ";
const asciiAlnum = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

function char() {
  const r = random();
  if (r < 0.6) return pick(asciiAlnum);
  if (r < 0.8) return pick(asciiPunct);
  if (r < 0.9) return pick(unicodeText);
  if (r < 0.95) return pick(["%", "%2", "%zz", "%41", "%2e", "%2E", "%25", "%C3%BC", "%FF", "%00"]);
  return String.fromCharCode(pick([0, 1, 9, 10, 13, 0x1f, 0x7f, 0x20]));
}
const text = (max) => repeat(below(max + 1), char);

const punycodeLabels = [
  "xn--bcher-kva", "xn--fa-hia", "xn--zca", "xn--nxasmq6b", "xn--mgbh0fb", "xn--4db", "xn--a",
  "xn--", "xn--abc-", "xn--a-xbb", "xn--ls8h", "xn--zn7c", "xn--1ug", "xn--pokxncvks",
  "xn--xn--a--gua", "xn--ggba", "xn--53h", "xn--b", "xn--0",
];

function label() {
  const r = random();
  if (r < 0.55) return oddCase(repeat(1 + below(10), () => pick("abcdefghijklmnopqrstuvwxyz0123456789-")));
  if (r < 0.7) return oddCase(pick(punycodeLabels));
  if (r < 0.9) return repeat(1 + below(4), () => (chance(0.6) ? pick(unicodeText) : pick(asciiAlnum)));
  if (r < 0.95) return pick(["", "0x7f", "08", "09", "0", "1", "255", "256", "4294967295", "0X"]);
  return text(6);
}

function ipv4() {
  const part = () =>
    pick([
      () => String(below(256)),
      () => String(below(70000)),
      () => "0x" + below(256).toString(16),
      () => "0X" + below(0x10000).toString(16).toUpperCase(),
      () => "0" + below(256).toString(8),
      () => "0x",
      () => "09",
      () => String(below(4294967296 * 2)),
    ])();
  const parts = Array.from({ length: 1 + below(5) }, part);
  return parts.join(".") + (chance(0.1) ? "." : "");
}

function ipv6() {
  const piece = () => below(0x10000).toString(16);
  const forms = [
    () => Array.from({ length: 8 }, piece).join(":"),
    () => Array.from({ length: below(4) }, piece).join(":") + "::" + Array.from({ length: below(4) }, piece).join(":"),
    () => "::",
    () => "::1",
    () => "::ffff:" + [below(256), below(256), below(256), below(256)].join("."),
    () => "1:2:3:4:5:6:" + [below(300), below(256), below(256), below(256)].join("."),
    () => Array.from({ length: 9 }, piece).join(":"),
    () => "1::2::3",
    () => ":1:2",
    () => "1:2:3:4:5:6:7::",
    () => "::" + "0".repeat(below(6)) + "1",
    () => "12345::1",
    () => "::1.2.3",
    () => "fe80::1%25eth0",
    () => text(6),
  ];
  return oddCase(pick(forms)());
}

function host() {
  const r = random();
  if (r < 0.55) {
    const labels = Array.from({ length: 1 + below(4) }, label);
    return labels.join(pick([".", ".", ".", "。", "．", "%2e"])) + (chance(0.1) ? "." : "");
  }
  if (r < 0.75) return ipv4();
  if (r < 0.88) return "[" + ipv6() + (chance(0.95) ? "]" : "");
  if (r < 0.94) return "";
  return text(8);
}

function userinfo() {
  if (chance(0.8)) return "";
  return pick([
    () => "user@",
    () => "user:pass@",
    () => ":@",
    () => "@",
    () => text(5) + "@",
    () => text(4) + ":" + text(4) + "@",
    () => "a@b@",
  ])();
}

function port() {
  if (chance(0.7)) return "";
  return ":" + pick(["", "80", "443", "8080", "0", "65535", "65536", "08", "a", "1a", "99999999999",
    String(below(70000)), "21", "-1", " 1"]);
}

const segments = ["a", "b", "index.html", ".", "..", "%2e", ".%2E", "%2e%2e", "C:", "c|", "", "a b",
  "ü", "%", "%zz", "\\", "..\\", "./", "x?y", "a#b", "~user", "%2F", "\u00e9t\u00e9", "C%3A"];

function path() {
  const n = below(5);
  let p = "";
  for (let i = 0; i < n; i++) p += pick(["/", "/", "/", "\\", "//"]) + (chance(0.8) ? pick(segments) : text(5));
  return p;
}

const query = () => (chance(0.6) ? "" : "?" + (chance(0.5) ? pick(["a=1&b=2", "", "q", "a b", "\"'<>`", "ü=ß"]) : text(10)));
const fragment = () => (chance(0.7) ? "" : "#" + (chance(0.5) ? pick(["top", "", "a b", "\"<>`", "#"]) : text(8)));

const specialSchemes = ["http", "https", "ws", "wss", "ftp", "file"];
const otherSchemes = ["sc", "non-spec", "mailto", "javascript", "data", "a+b-c.d", "urn", "blob", "x1"];

function scheme() {
  return oddCase(chance(0.75) ? pick(specialSchemes) : pick(otherSchemes));
}

function absolute() {
  const s = scheme();
  const r = random();
  let rest;
  if (r < 0.75) {
    rest = pick(["//", "//", "//", "/", "", "\\\\", "/\\", "///", "\\"]) + userinfo() + host() + port() + path();
  } else {
    rest = chance(0.5) ? text(12) : pick(segments) + (chance(0.5) ? " " : "") + path();
  }
  return s + ":" + rest + query() + fragment();
}

// The common shape of a web address, mostly clean, now and then with one thing that a parser's
// shortcut for that shape must notice.
function common() {
  const clean = "abcdefghijklmnopqrstuvwxyz0123456789-_";
  const name = () => oddCase(repeat(1 + below(8), () => pick(clean)));
  const hostText = chance(0.15)
    ? Array.from({ length: 4 }, () => String(below(300))).join(".")
    : Array.from({ length: 1 + below(3) }, name).join(".") + pick(["", "", "", ".", ".1", ".0x1"]);
  const portText = chance(0.7) ? "" : ":" + pick(["", "80", "443", "8080", "0", "00443", "65535", "65536", "123456"]);
  const segment = () => pick([() => name(), () => name() + "." + pick(["html", "png"]), () => pick(segments)])();
  const pathText = repeat(below(4), () => "/" + (chance(0.9) ? segment() : text(3)));
  const safe = () => repeat(below(12), () => (chance(0.95) ? pick(clean + "=&/?%:@!$'()*+,;~|") : char()));
  return oddCase(pick(specialSchemes)) + "://" + hostText + portText + pathText +
    (chance(0.5) ? "?" + safe() : "") + (chance(0.3) ? "#" + safe() : "");
}

function relative() {
  return pick([
    () => "//" + userinfo() + host() + port() + path(),
    () => "\\\\" + host() + path(),
    () => path() || "/",
    () => pick(segments) + path(),
    () => "",
    () => "..",
    () => "../" + pick(segments),
    () => "?" + text(6),
    () => "#" + text(6),
    () => scheme() + ":" + (chance(0.5) ? "" : pick(segments)) + path(),
    () => "C|" + path(),
    () => "/C:" + path(),
    () => text(10),
  ])() + query() + fragment();
}

// Tabs, newlines and C0 controls or spaces around: removed or trimmed before parsing.
function noise(input) {
  let out = input;
  if (chance(0.1)) {
    const codePoints = [...out]; // never between the halves of a surrogate pair
    codePoints.splice(below(codePoints.length + 1), 0, pick(["\t", "\n", "\r", "\t\n"]));
    out = codePoints.join("");
  }
  if (chance(0.05)) out = pick([" ", "\u0000", "\u001f", "\t"]) + out + pick([" ", "", "\u0001"]);
  return out;
}

function parse(input, base) {
  try {
    return new URL(input, base ?? undefined).href;
  } catch {
    return null;
  }
}

const lines = [];
const flush = () => {
  process.stdout.write(lines.join(""));
  lines.length = 0;
};
for (let i = 0; i < count; i++) {
  let input;
  let base = null;
  if (chance(0.3)) {
    // A relative reference against a base that parses.
    do base = absolute(); while (parse(base, null) === null);
    input = noise(relative());
  } else {
    input = noise(chance(0.3) ? common() : absolute());
  }
  lines.push(JSON.stringify({ input, base, href: parse(input, base) }) + "\n");
  if (lines.length === 10000) flush();
}
flush();
