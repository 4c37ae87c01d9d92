"""The program end to end under Wine on a real engine: the runtime double in engine mode hands its
page to Debian's headless Chromium (tests/wine/real_engine.py), which loads the test site (site/)
under the service's own address. One browser per case; each case acts inside the page through the
site's steps and checks what the page, the site, the screen and the double's call log show.

Usage: real_engine_test.py <case> <runtime double folder, as a Windows path>
"""

import re
import sys
from pathlib import Path

import harness
import real_engine
import tables
import texts
from tables import START_URL

PROGRAM = "Larkomir.exe"
TITLE = texts.PRODUCT_NAME
SITE = Path(__file__).resolve().parent / "site"
ALWAYS_NEVER = [r"called from another thread", r"^ICoreWebView2Deferral released without Complete$",
                r"^ICoreWebView2Deferral never completed", r"^engine: a frame could not be decoded",
                r"\(no engine\)$", r"^engine: download moved to .* failed$"]


# How the page starts each kind of navigation; {0} is the address as a JavaScript string.
STARTS = {
    "link": 'const a = document.createElement("a"); a.href = {0}; document.body.append(a); a.click();',
    "form": 'const f = document.createElement("form"); f.method = "post"; f.action = {0}; '
            'document.body.append(f); f.submit();',
    "location": "location.href = {0};",
    "redirect": "location.href = {0};",
    "refresh": "location.href = {0};",
}


def js_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def read_log(path):
    try:
        return path.read_text(encoding="utf-8").splitlines()
    except FileNotFoundError:
        return []


class Run:
    """The program on the double in engine mode, with the test site and a browser."""

    def __init__(self, session, site, browser, runtime_folder):
        self.session, self.site, self.browser = session, site, browser
        self.log = session.scratch / "calls.log"
        self.endpoint = session.scratch / "engine.txt"
        browser.publish(self.endpoint)
        session.env.update({
            "LARKOMIR_WEBVIEW2_DOUBLE_LOG": harness.windows_path(self.log),
            "LARKOMIR_WEBVIEW2_DOUBLE_ENGINE": harness.windows_path(self.endpoint),
            "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER": runtime_folder,
        })
        self.program = session.start(PROGRAM)
        self.start_page = site.wait_for_page("the start page", lambda url: url == START_URL)

    def lines(self):
        return read_log(self.log)

    def count(self, pattern):
        regex = re.compile(pattern)
        return sum(1 for line in self.lines() if regex.search(line))

    def wait_count(self, pattern, at_least):
        harness.wait_until(lambda: self.count(pattern) >= at_least,
                           f"{at_least} lines of {pattern} in the call log")

    def verdicts(self):
        """(address, cancelled) of every NavigationStarting the engine raised, in order."""
        found, address = [], None
        for line in self.lines():
            if line.startswith("raise NavigationStarting "):
                address = line.split(" ")[2]
            elif line.startswith("NavigationStarting cancelled ") and address is not None:
                found.append((address, line.endswith("1")))
                address = None
        return found

    def finish(self):
        """The user closes the window; the process ends with 0 and the log shows no fault."""
        self.session.helper("close", TITLE)
        code = self.program.wait()
        lines = self.lines()
        for pattern in ALWAYS_NEVER:
            found = [line for line in lines if re.search(pattern, line)]
            if found:
                raise AssertionError(f"must not appear: {pattern}: {found[0]}")
        if code != 0:
            raise AssertionError(f"closing the window ended the process with {code}")


def back_to_start(run):
    if run.site.current_page()[1] != START_URL:
        run.site.start_step(f"location.href = {js_string(START_URL)};")
    return run.site.wait_for_page("the start page again", lambda url: url == START_URL)


def navigations(run):
    """Every navigation away from the origin cancelled before its request leaves and the page
    unchanged; every navigation within it done."""
    for how, address, verdict, page_after in tables.read("navigation/page_navigations.tsv"):
        page = back_to_start(run)
        decided = len(run.verdicts())
        run.site.start_step(STARTS[how].format(js_string(address)))
        expected_after = START_URL if page_after == "start" else page_after
        if verdict == "cancelled":
            harness.wait_until(lambda: any(cancelled for _, cancelled in run.verdicts()[decided:]),
                               f"{how} {address} cancelled")
            final = run.verdicts()[decided:]
            off = final[-1][0]
            if [cancelled for _, cancelled in final] != [False] * (len(final) - 1) + [True]:
                raise AssertionError(f"{how} {address}: verdicts {final}")
            target = re.match(r"https?://([^/:]+)(?::\d+)?(/.*)", off)
            if run.site.requested(target.group(1), target.group(2)):
                raise AssertionError(f"{how} {address}: the cancelled request reached the site")
            shown = run.site.run("location.href")
            if shown != expected_after:
                raise AssertionError(f"{how} {address}: the page shows {shown}, expected "
                                     f"{expected_after}")
            if page_after == "start" and run.site.current_page() != page:
                raise AssertionError(f"{how} {address}: the start page was replaced")
        else:
            run.site.wait_for_page(f"{how} {address} shown", lambda url: url == expected_after)
            final = run.verdicts()[decided:]
            if not final or any(cancelled for _, cancelled in final):
                raise AssertionError(f"{how} {address}: verdicts {final}")
    run.finish()


# Requests of the bridge the page makes, and the exact answer each must get.
BRIDGE_CALLS = [
    ('window.__LARKOMIR__.invoke("window", "set_title", {title: "x"})',
     "Command set_title not allowed by ACL"),
    ('window.__LARKOMIR__.invoke("fs", "read_file", {path: "C:\\\\Windows\\\\win.ini"})',
     "Command read_file not allowed by ACL"),
    ('window.__LARKOMIR__.command("greet")', "Command greet not found"),
    ('window.__LARKOMIR__.command("greet", [1])', "Command greet not found"),
]
# Messages the page posts itself, past the bridge script: none may be answered but the last two, a
# request that is neither a command nor an operation and one after all the others.
OWN_MESSAGES = ['"not-json"', '{"id": 90, "command": "greet"}', '"[1, 2]"',
                '"{\\"command\\": \\"greet\\"}"', '"{\\"id\\": \\"7\\", \\"command\\": \\"greet\\"}"',
                '"{\\"id\\": 91}"', '"{\\"id\\": 92, \\"command\\": \\"late\\"}"']
OWN_ANSWERS = [{"id": 91, "ok": False, "error": "invalid request: neither a command nor an operation"},
               {"id": 92, "ok": False, "error": "Command late not found"}]


def bridge_answers(run):
    outcome = [run.site.run(f"{call}.then(() => 'resolved', (error) => error)")
               for call, _ in BRIDGE_CALLS]
    expected = [answer for _, answer in BRIDGE_CALLS]
    if outcome != expected:
        raise AssertionError(f"bridge answers {outcome}, expected {expected}")


def bridge(run):
    """The bridge script runs in every new document with our window.chrome.webview; its requests
    reach the program and the program's exact refusals reach the page; hostile messages are not
    answered, and the bridge answers on after them."""
    bridge_answers(run)
    answers = run.site.run(
        "new Promise((done) => { const seen = [];"
        " chrome.webview.addEventListener('message', (event) => seen.push(event.data));"
        f" for (const message of [{', '.join(OWN_MESSAGES)}]) chrome.webview.postMessage(message);"
        " const wait = () => seen.some((answer) => answer.id === 92) ? done(seen) :"
        " setTimeout(wait, 50); wait(); })")
    if answers != OWN_ANSWERS:
        raise AssertionError(f"answers to the page's own messages: {answers}")
    run.site.start_step(f'location.href = {js_string(START_URL + "second.html?via=bridge")};')
    run.site.wait_for_page("the second page", lambda url: url.endswith("via=bridge"))
    bridge_answers(run)
    run.finish()


POP_UPS = [
    'window.open("/second.html?popup=open")',
    'window.open("https://other.example/second.html?popup=noopener", "_blank", "noopener")',
    '(() => { const a = document.getElementById("blank"); a.href = "/second.html?popup=blank";'
    ' a.click(); })()',
]


def pop_ups(run):
    """window.open and target=_blank raise NewWindowRequested; the program refuses each, and the
    new page is closed before its first request: nothing of it reaches the site."""
    for number, start in enumerate(POP_UPS, 1):
        run.site.run(f"{start}, null")
        run.wait_count(r"^engine: pop-up refused", number)
    if run.count(r"^NewWindowRequested handled 1 new window none$") != len(POP_UPS):
        raise AssertionError("not every pop-up was refused by the program")
    if run.site.run("location.href") != START_URL:
        raise AssertionError("the opener left its page")
    leaked = [path for _, path in run.site.requests if "popup=" in path]
    if leaked:
        raise AssertionError(f"a refused pop-up loaded: {leaked}")
    run.finish()


def colour(hex_text):
    return [int(hex_text[i:i + 2], 16) for i in (0, 2, 4)]


def picture(run):
    """The page's frames are painted into the double's view: the screen shows the test page's
    colours inside the program's window, whose colour #F3F5F8 shows where the page draws
    nothing."""
    def shows(x, y, expected):
        pixel = run.session.helper("client-pixel", TITLE, x, y)
        return [pixel["red"], pixel["green"], pixel["blue"]] == colour(expected)

    harness.wait_until(lambda: shows(680, 430, "1e6bd6"), "the page's block at the centre")
    for x, y, expected, what in [(100, 100, "f2a900", "the page's mark at the top left"),
                                 (1300, 800, "f3f5f8", "the window's colour around the page's blocks"),
                                 (250, 100, "f3f5f8", "the window's colour beside the mark")]:
        if not shows(x, y, expected):
            raise AssertionError(f"not {expected} at {x},{y}: {what}")
    # The page follows the window's size: its centred block moves with the client area's centre.
    client = run.session.helper("resize", TITLE, 1000, 700)
    left = client["client_width"] // 2 - 300
    harness.wait_until(lambda: shows(left + 20, client["client_height"] // 2, "1e6bd6"),
                       "the page's block centred in the resized window")
    run.finish()


def download(run):
    """A download the page starts raises DownloadStarting; the program keeps it silent under the
    engine's own path, where the file lands."""
    run.site.run('document.getElementById("download").click(), null')
    run.wait_count(r"^engine: download complete$", 1)
    decision = [line for line in run.lines() if line.startswith("DownloadStarting ")]
    proposed = harness.windows_path(run.browser.downloads) + "\\отчёт.pdf"
    if decision != [f"DownloadStarting cancel 0 handled 1 path {proposed}"]:
        raise AssertionError(f"download decision {decision}")
    landed = run.browser.downloads / "отчёт.pdf"
    if not landed.is_file() or not landed.read_bytes().startswith(b"%PDF"):
        raise AssertionError("the download did not land under the engine's path")
    run.finish()


def renderer_crash(run):
    """A renderer ends: ProcessFailed for the renderer, and the program brings the page back."""
    run.browser.kill_renderers()
    run.wait_count(r"^ProcessFailed handled$", 1)
    run.site.wait_for_page("the page back after the renderer's end",
                           lambda url: url == START_URL and run.site.current_page() != run.start_page)
    if run.site.run("location.href") != START_URL:
        raise AssertionError("the page is not back")
    run.finish()


def browser_kill(run):
    """The browser is killed: the browser failure and BrowserProcessExited; the program creates its
    web view again, on a new Chromium, with the page the user was on."""
    page = START_URL + "second.html?via=before-kill"
    run.site.start_step(f"location.href = {js_string(page)};")
    run.site.wait_for_page("the page the user is on", lambda url: url == page)
    run.wait_count(r"^NavigationCompleted id \d+ success 1", 2)
    with real_engine.Browser(run.session.scratch, run.site) as second:
        second.publish(run.endpoint)
        shown = run.site.current_page()
        run.browser.kill()
        run.wait_count(r"^raise BrowserProcessExited$", 1)
        run.site.wait_for_page("the page back on the new browser",
                               lambda url: url == page and run.site.current_page() != shown)
        if run.count(r"^CreateWebViewEnvironmentWithOptionsInternal ") != 2:
            raise AssertionError("the web view was not created again")
        run.finish()


def browser_kill_keeps_the_place(run, move, place):
    """The page moves within its document (`move`: no new document, no NavigationStarting) to
    `place`; the browser is killed, and the program's new web view, on a new Chromium, shows
    `place`, not the page that last loaded."""
    run.wait_count(r"^NavigationCompleted id \d+ success 1", 1)
    run.site.run(f"{move}, null")
    run.wait_count(r"^raise HistoryChanged " + re.escape(place) + "$", 1)
    with real_engine.Browser(run.session.scratch, run.site) as second:
        second.publish(run.endpoint)
        shown = run.site.current_page()
        run.browser.kill()
        run.wait_count(r"^raise BrowserProcessExited$", 1)
        run.site.wait_for_page("the place back on the new browser",
                               lambda url: url == place and run.site.current_page() != shown)
        if run.count(r"^ICoreWebView2::Navigate " + re.escape(place) + "$") != 1:
            raise AssertionError(f"the new web view was not sent to {place}")
        run.finish()


def browser_kill_keeps_fragment(run):
    browser_kill_keeps_the_place(run, 'location.hash = "slide-20"', START_URL + "#slide-20")


def browser_kill_keeps_pushed_route(run):
    browser_kill_keeps_the_place(run, 'history.pushState({}, "", "/second.html?route=deck-20")',
                                 START_URL + "second.html?route=deck-20")


CASES = {
    "navigations": navigations,
    "bridge": bridge,
    "pop_ups": pop_ups,
    "picture": picture,
    "download": download,
    "renderer_crash": renderer_crash,
    "browser_kill": browser_kill,
    "browser_kill_keeps_fragment": browser_kill_keeps_fragment,
    "browser_kill_keeps_pushed_route": browser_kill_keeps_pushed_route,
}


def main(name, runtime_folder):
    with harness.Session() as session, \
            real_engine.TestSite(SITE, session.scratch) as site, \
            real_engine.Browser(session.scratch, site) as browser:
        run = Run(session, site, browser, runtime_folder)
        try:
            CASES[name](run)
        except BaseException:
            print("\n".join(line for line in run.lines()
                            if not line.startswith(("ICoreWebView2Settings", " ", "ICoreWebView2::add_"))))
            raise
    print(f"{name}: passed")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
