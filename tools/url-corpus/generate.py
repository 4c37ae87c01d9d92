#!/usr/bin/env python3
"""Writes the URL parser's benchmark corpus: varied URLs, one case a line.

A line is an input, or an input, a tab and the base URL it is relative to. The output is
deterministic (fixed seed), so the committed file only changes when this script does.

Usage: tools/url-corpus/generate.py [count=12000] > tests/url/bench/generated/url_corpus.tsv
"""
import random
import sys

rng = random.Random(20261214)

WORDS = ("api app assets blog cart catalog cdn docs download en files help img images index "
         "item js login news page products profile ru search settings shop static support "
         "user users v1 v2 video wiki").split()
TLDS = ["com", "org", "net", "ru", "io", "dev", "co.uk", "de", "рф"]
IDN_LABELS = ["пример", "ларкомир", "bücher", "münchen", "例え", "测试", "δοκιμή", "mañana",
              "straße", "काम", "日本語", "παράδειγμα", "café", "ελληνικά", "xn--80ak6aa92e"]
EXTENSIONS = ["", "", ".html", ".php", ".js", ".css", ".png", ".json", ".pdf"]
PARAM_VALUES = ["1", "true", "blue", "large", "42", "%D0%BF%D1%80%D0%B8%D0%B2%D0%B5%D1%82",
                "a+b", "x%20y", "2026-12-14", "utf-8", "привет", "q=1&r=2"]


def word():
    return rng.choice(WORDS)


def ascii_host():
    labels = [word() for _ in range(rng.randint(1, 3))]
    if rng.random() < 0.2:
        labels[0] = labels[0].upper()
    return ".".join(labels + [rng.choice(TLDS[:-1])])


def idn_host():
    labels = [rng.choice(IDN_LABELS)] + ([word()] if rng.random() < 0.3 else [])
    rng.shuffle(labels)
    return ".".join(labels + [rng.choice(TLDS)])


def ipv4_host():
    parts = [rng.randint(0, 255) for _ in range(4)]
    style = rng.random()
    if style < 0.7:
        return ".".join(map(str, parts))
    if style < 0.8:
        return str((parts[0] << 24) | (parts[1] << 16) | (parts[2] << 8) | parts[3])
    if style < 0.9:
        return ".".join(hex(p) for p in parts)
    return ".".join("0%o" % p for p in parts)


def ipv6_host():
    pieces = ["%x" % rng.choice([0, 0, 0, rng.randint(0, 0xFFFF)]) for _ in range(8)]
    style = rng.random()
    if style < 0.4:
        text = ":".join(pieces)
    elif style < 0.8:
        cut = rng.randint(1, 6)
        text = ":".join(pieces[:cut]) + "::" + ":".join(pieces[cut + 2:])
    else:
        text = "::ffff:%d.%d.%d.%d" % tuple(rng.randint(0, 255) for _ in range(4))
    return "[" + (text.upper() if rng.random() < 0.2 else text) + "]"


def path(max_segments=5):
    segments = [word() for _ in range(rng.randint(0, max_segments))]
    if segments and rng.random() < 0.1:
        segments.insert(rng.randint(0, len(segments)), rng.choice([".", "..", "%2e", "a b"]))
    text = "/" + "/".join(segments)
    if segments and rng.random() < 0.6:
        text += rng.choice(EXTENSIONS)
    return text


def query():
    if rng.random() < 0.5:
        return ""
    pairs = ["%s=%s" % (word(), rng.choice(PARAM_VALUES)) for _ in range(rng.randint(1, 4))]
    return "?" + "&".join(pairs)


def fragment():
    return "#" + rng.choice(["top", "section-2", "reviews", "", "a b", "заголовок"]) \
        if rng.random() < 0.25 else ""


def authority(host):
    userinfo = ""
    if rng.random() < 0.05:
        userinfo = rng.choice(["user@", "user:pass@", "a%40b:p%3Ass@", ":secret@"])
    port = ""
    if rng.random() < 0.1:
        port = ":" + str(rng.choice([80, 443, 8080, 8443, 3000, 21, 65535]))
    return userinfo + host + port


def web_url(host):
    scheme = rng.choice(["https", "https", "https", "http", "HTTPS", "ws", "wss", "ftp"])
    return "%s://%s%s%s%s" % (scheme, authority(host), path(), query(), fragment())


def file_url():
    style = rng.random()
    if style < 0.4:
        return "file:///" + rng.choice("CDE") + ":" + path()
    if style < 0.6:
        return "file://" + rng.choice(["server", "localhost", "nas.local"]) + path()
    if style < 0.8:
        return "file:" + path()
    return "file:///home/" + word() + path() + query()


def data_url():
    payload = "".join(rng.choice("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef0123456789+/")
                      for _ in range(rng.randint(8, 120)))
    return rng.choice(["data:text/plain;base64,", "data:image/png;base64,",
                       "data:,Hello%2C%20World!", "data:text/html,<p>"]) + payload


def blob_url():
    uuid = "%08x-%04x-%04x-%04x-%012x" % (rng.getrandbits(32), rng.getrandbits(16),
                                          rng.getrandbits(16), rng.getrandbits(16),
                                          rng.getrandbits(48))
    return "blob:https://" + ascii_host() + "/" + uuid


def about_url():
    return rng.choice(["about:blank", "about:srcdoc", "about:blank#top", "about:config?filter=x"])


def mailto_url():
    return "mailto:%s@%s%s" % (word(), ascii_host(),
                               rng.choice(["", "?subject=Hello%20there", "?cc=a@b.c&body=hi"]))


def custom_url():
    style = rng.random()
    if style < 0.3:
        return "web+larkomir://%s%s%s" % (ascii_host(), path(), query())
    if style < 0.5:
        return "git+ssh://git@%s/%s/%s.git" % (ascii_host(), word(), word())
    if style < 0.7:
        return "urn:isbn:%d" % rng.randint(10**12, 10**13 - 1)
    if style < 0.85:
        return "tel:+7-495-%03d-%02d-%02d" % (rng.randint(0, 999), rng.randint(0, 99),
                                             rng.randint(0, 99))
    return "sc:%s?%s#%s" % (word(), word(), word())


BASES = ["https://app.larkomir.ru/dashboard/reports/2026/index.html?tab=1",
         "http://example.com/a/b/c/d", "file:///C:/Users/user/Documents/file.txt",
         "https://user:pass@пример.рф:8443/path/to/"]


def relative_reference():
    base = rng.choice(BASES)
    style = rng.random()
    if style < 0.3:
        ref = path().lstrip("/") + query()
    elif style < 0.5:
        ref = path() + query() + fragment()
    elif style < 0.6:
        ref = "../" * rng.randint(1, 4) + word()
    elif style < 0.7:
        ref = "//" + ascii_host() + path()
    elif style < 0.8:
        ref = "?" + word() + "=" + rng.choice(PARAM_VALUES)
    elif style < 0.9:
        ref = "#" + word()
    else:
        ref = "./" + word() + "/" + rng.choice(["", ".", "..", "%2E%2E"]) + "/" + word()
    return ref + "\t" + base


KINDS = [  # (weight, generator)
    (36, lambda: web_url(ascii_host())),
    (8, lambda: web_url(idn_host())),
    (5, lambda: web_url(ipv4_host())),
    (5, lambda: web_url(ipv6_host())),
    (7, file_url),
    (5, data_url),
    (3, blob_url),
    (2, about_url),
    (4, mailto_url),
    (7, custom_url),
    (18, relative_reference),
]


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 12000
    weights = [weight for weight, _ in KINDS]
    out = sys.stdout
    out.write("# Generated by tools/url-corpus/generate.py (fixed seed, %d cases); do not edit.\n"
              % count)
    for _ in range(count):
        generator = rng.choices(KINDS, weights)[0][1]
        out.write(generator() + "\n")


if __name__ == "__main__":
    main()
