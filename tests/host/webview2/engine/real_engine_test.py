"""The program end to end under Wine on a real engine: the runtime double in engine mode hands its
page to Debian's headless Chromium (tests/wine/real_engine.py), which loads the test site (site/)
under the service's own address. One browser per case; each case acts inside the page through the
site's steps and checks what the page, the site, the screen and the double's call log show.

Usage: real_engine_test.py <case> <runtime double folder, as a Windows path>
"""

import re
import subprocess
import sys
import urllib.parse
from pathlib import Path

import harness
import real_engine
import tables
import texts
from tables import START_URL

PROGRAM = "Larkomir.exe"
TITLE = texts.PRODUCT_NAME
SERVICE_HOST = tables.SERVICE_HOST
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
    return harness.double_log(path)


class Run:
    """The program on the double in engine mode, with the test site and a browser, and the
    double's script lines the case gives (readings, the hang watch's time)."""

    def __init__(self, session, site, browser, runtime_folder, script=(), start_shown=True):
        self.session, self.site, self.browser = session, site, browser
        self.log = session.scratch / "calls.log"
        self.endpoint = session.scratch / "engine.txt"
        browser.publish(self.endpoint)
        session.env.update({
            "LARKOMIR_WEBVIEW2_DOUBLE_LOG": harness.windows_path(self.log),
            "LARKOMIR_WEBVIEW2_DOUBLE_ENGINE": harness.windows_path(self.endpoint),
            "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER": runtime_folder,
        })
        if script:
            script_file = session.scratch / "double.script"
            script_file.write_text("\n".join(script) + "\n", encoding="utf-8")
            session.env["LARKOMIR_WEBVIEW2_DOUBLE_SCRIPT"] = harness.windows_path(script_file)
        self.program = session.start(PROGRAM)
        self.start_page = None
        if start_shown:
            self.start_page = site.wait_for_page("the start page", lambda url: url == START_URL)

    def lines(self):
        return read_log(self.log)

    def count(self, pattern):
        regex = re.compile(pattern)
        return sum(1 for line in self.lines() if regex.search(line))

    def index(self, pattern, after=-1):
        """The position of the first line after `after` that matches, or None."""
        regex = re.compile(pattern)
        return next((number for number, line in enumerate(self.lines())
                     if number > after and regex.search(line)), None)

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

    def finish(self, close=None):
        """The user closes the window (with the caption's button, or as `close` does); the process
        ends with 0 and the log shows no fault."""
        if close is None:
            self.session.helper("close", TITLE)
        else:
            close()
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
    unchanged; every navigation within it done. The page speaks the environment's language."""
    language = next(line.rsplit(" ", 1)[1] for line in run.lines()
                    if line.startswith("ICoreWebView2EnvironmentOptions::get_Language -> "))
    spoken = run.site.run("[navigator.language, Intl.DateTimeFormat().resolvedOptions().locale]")
    if language == real_engine.BROWSER_LANGUAGE or spoken != [language, language]:
        raise AssertionError(f"the environment's language is {language}, the page's {spoken}")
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


REPORT = "отчёт.pdf"
REPORT_URL = START_URL + "download/" + urllib.parse.quote(REPORT)


def downloads(completes_first):
    """A download the page starts with <a download>, then two navigations that turn into
    downloads of the same name: each raises DownloadStarting and the program keeps it silent under
    the engine's path, numbered as the engine numbers a name already taken; each navigation
    completes unsuccessfully with CONNECTION_ABORTED, before or after DownloadStarting as the
    reading says; the page stays."""
    def case(run):
        run.site.run('document.getElementById("download").click(), null')
        run.wait_count(r"^engine: download complete$", 1)
        for number in (2, 3):
            run.site.run(f"location.href = {js_string('/download/' + REPORT)}, null")
            run.wait_count(r"^engine: download complete$", number)
        folder = harness.windows_path(run.browser.downloads)
        names = [REPORT, "отчёт (1).pdf", "отчёт (2).pdf"]
        decisions = [line for line in run.lines() if line.startswith("DownloadStarting ")]
        if decisions != [f"DownloadStarting cancel 0 handled 1 path {folder}\\{name}"
                         for name in names]:
            raise AssertionError(f"download decisions {decisions}")
        for name in names:
            landed = run.browser.downloads / name
            if not landed.is_file() or not landed.read_bytes().startswith(b"%PDF"):
                raise AssertionError(f"{name} did not land under the engine's path")
        # (Whether the runtime raises NavigationStarting for the <a download> too is not known;
        # the engine reports its request as the main frame's document, so the double does.)
        starts = [number for number, line in enumerate(run.lines())
                  if line == f"raise NavigationStarting {REPORT_URL}"]
        if len(starts) < 2:
            raise AssertionError(f"navigations to the attachment: {len(starts)}")
        for start in starts[-2:]:
            completed = run.index(r"^NavigationCompleted id \d+ success 0 status 9$", start)
            download = run.index(r"^raise DownloadStarting ", start)
            if completed is None or download is None or (completed < download) != completes_first:
                raise AssertionError(f"navigation at line {start}: completed at {completed}, "
                                     f"DownloadStarting at {download}")
        if run.site.current_page() != run.start_page or run.site.run("location.href") != START_URL:
            raise AssertionError("the page did not stay")
        run.finish()
    return case


def renderer_crash(run):
    """A renderer ends: ProcessFailed for the renderer, and the program brings the page back."""
    run.browser.kill_renderers()
    run.wait_count(r"^ProcessFailed handled$", 1)
    run.site.wait_for_page("the page back after the renderer's end",
                           lambda url: url == START_URL and run.site.current_page() != run.start_page)
    if run.site.run("location.href") != START_URL:
        raise AssertionError("the page is not back")
    run.finish()


def kept_profile(run):
    """The user's sign-in (a cookie) and a draft (localStorage) outlive a browser failure: the
    browser started again uses the same profile, and the page back there still has both."""
    stored = run.site.run(
        "document.cookie = 'larkomir_session=signed-in; max-age=86400; secure; path=/';"
        " localStorage.setItem('larkomir_draft', 'черновик');"
        # The engine writes its cookies to disk every 30 s or after some hundreds of changes:
        # changes of a cookie of the test's own bring the session cookie there now.
        " for (let i = 0; i < 300; i++) document.cookie = 'flush=' + i + '; max-age=60; secure; path=/';"
        " document.cookie")
    if "larkomir_session=signed-in" not in stored:
        raise AssertionError(f"the page's cookies: {stored}")
    profile = run.browser.profile

    def on_disk(name, text):
        return any(text.encode() in file.read_bytes() for file in profile.rglob("*")
                   if file.is_file() and name in str(file.parent))
    harness.wait_until(lambda: on_disk("Default", "larkomir_session")
                       and on_disk("leveldb", "larkomir_draft"),
                       "the cookie and the draft in the profile")
    shown = run.site.current_page()
    run.browser.unpublish(run.endpoint)
    run.browser.kill()
    run.wait_count(r"^raise BrowserProcessExited$", 1)
    with real_engine.Browser(run.session.scratch, run.site, profile=profile) as second:
        second.publish(run.endpoint)
        run.site.wait_for_page("the page back on the browser started again",
                               lambda url: url == START_URL and run.site.current_page() != shown)
        kept = run.site.run("[document.cookie.includes('larkomir_session=signed-in'),"
                            " localStorage.getItem('larkomir_draft')]")
        if kept != [True, "черновик"]:
            raise AssertionError(f"after the browser's failure: cookie, draft {kept}")
        run.finish()


BUSY_MS = 10000  # long enough for the question to be seen on a loaded machine


def hang_question(run):
    """The question about a page that does not answer, as Wine shows it."""
    dialog = run.session.helper("task-dialog", TITLE, int(harness.DEADLINE_S * 1000), "none")
    if dialog["buttons"] != "Подождать|Перезагрузить" or "Страница не отвечает" not in dialog["labels"]:
        raise AssertionError(f"hang question {dialog}")


def hang_ends(run):
    """A page that blocks its main thread is reported hung again and again while it does not
    answer; the program asks, and the question closes by itself once the page answers; then no
    more reports, and the page works."""
    run.site.run(f"setTimeout(() => {{ const end = Date.now() + {BUSY_MS};"
                 " while (Date.now() < end); }, 0), null")
    hang_question(run)
    run.session.helper("task-dialog-gone", TITLE, int(harness.DEADLINE_S * 1000))
    answered = run.index(r"^engine: the page answers again$")
    if answered is None:
        raise AssertionError("the question closed before the page answered")
    reports = [number for number, line in enumerate(run.lines())
               if line == "raise ProcessFailed"]
    if len(reports) < 3 or reports[-1] > answered:
        raise AssertionError(f"hang reports at {reports}, the page answered at {answered}")
    if run.site.run("6 * 7") != 42:
        raise AssertionError("the page does not work after its hang")
    if run.count(r"^raise ProcessFailed$") != len(reports):
        raise AssertionError("reported hung after it answered")
    run.finish()


def hang_reload(run):
    """"Reload" on a page that never answers again brings a fresh page where the user was: a new
    web view on a new page of the browser, and that page works."""
    page = START_URL + "second.html?via=before-hang"
    run.site.start_step(f"location.href = {js_string(page)};")
    shown = run.site.wait_for_page("the page the user is on", lambda url: url == page)
    run.site.run("setTimeout(() => { for (;;); }, 0), null")
    dialog = run.session.helper("task-dialog", TITLE, int(harness.DEADLINE_S * 1000),
                                "Перезагрузить")
    if dialog["buttons"] != "Подождать|Перезагрузить":
        raise AssertionError(f"hang question {dialog}")
    run.site.wait_for_page("a fresh page where the user was",
                           lambda url: url == page and run.site.current_page() != shown)
    if run.site.run("6 * 7") != 42:
        raise AssertionError("the fresh page does not work")
    if run.count(r"^engine: page .* attached$") != 2:
        raise AssertionError("the hung page was not replaced by a new one")
    run.finish()


def hang_window_closed(run):
    """The user closes the window while the question about a page that never answers again is
    open: the program ends with 0, nothing of the double left."""
    run.site.run("setTimeout(() => { for (;;); }, 0), null")
    hang_question(run)
    run.finish()


def bridge_across_reload(run):
    """Answers to requests a document posts just before it reloads reach that document or none:
    the next document never gets them."""
    page = START_URL + "listen.html"
    run.site.start_step(f"location.href = {js_string(page)};")
    for round_number in range(10):
        shown = run.site.wait_for_page(f"the listening page ({round_number})",
                                       lambda url: url == page)
        posted = run.count(r"^ICoreWebView2::PostWebMessageAsJson ")
        run.site.start_step(
            "for (let id = 1; id <= 40; id++)"
            " chrome.webview.postMessage(JSON.stringify({id: 1000 * " + str(round_number + 1) +
            " + id, command: 'greet'})); location.reload();")
        run.site.wait_for_page(f"the page reloaded ({round_number})",
                               lambda url: url == page and run.site.current_page() != shown)
        run.wait_count(r"^ICoreWebView2::PostWebMessageAsJson ", posted + 40)
        received = run.site.run("window.__received")
        if received:
            raise AssertionError(f"the reloaded document got answers meant for the one before: "
                                 f"{received}")
    run.finish()


CERTIFICATE_IS_INVALID = 5  # COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_IS_INVALID


def certificate_cancelled(run):
    """The site's certificate is one the browser does not trust when the page navigates within
    it: the navigation completes unsuccessfully with the real error's status first, then
    ServerCertificateErrorDetected; the program cancels and asks; "Закрыть" leaves the page where
    it was, and the request never reaches the site."""
    page = START_URL + "second.html?via=untrusted"
    run.site.run(f"setTimeout(() => {{ location.href = {js_string(page)}; }}, 1500), null")
    run.site.trusted = False
    decided = rf"^raise ServerCertificateErrorDetected {re.escape(page)} {CERTIFICATE_IS_INVALID}$"
    run.wait_count(decided, 1)
    run.site.trusted = True
    dialog = run.session.helper("task-dialog", TITLE, int(harness.DEADLINE_S * 1000), "Закрыть")
    if dialog["buttons"] != "Повторить|Закрыть":
        raise AssertionError(f"certificate question {dialog}")
    run.session.helper("task-dialog-gone", TITLE, int(harness.DEADLINE_S * 1000))
    start = run.index(rf"^raise NavigationStarting {re.escape(page)}$")
    completed = run.index(rf"^NavigationCompleted id \d+ success 0 status {CERTIFICATE_IS_INVALID}$",
                          start)
    raised = run.index(decided, start)
    if start is None or completed is None or raised is None or not start < completed < raised:
        raise AssertionError(f"NavigationStarting at {start}, NavigationCompleted at {completed}, "
                             f"ServerCertificateErrorDetected at {raised}")
    if run.lines()[raised + 1:].count("ServerCertificateErrorDetected action 1") < 1:
        raise AssertionError("the program did not cancel")
    if run.site.run("location.href") != START_URL or run.site.current_page() != run.start_page:
        raise AssertionError("the page did not stay where it was")
    if run.site.requested(real_engine.SERVICE_HOST, "/second.html?via=untrusted"):
        raise AssertionError("the refused request reached the site")
    run.finish()


def certificate_retry(run):
    """The service's certificate is not trusted when the program starts: the start page's
    navigation completes unsuccessfully with the real error's status, then the program asks;
    once the certificate is right again, "Повторить" loads the page."""
    decided = rf"^raise ServerCertificateErrorDetected {re.escape(START_URL)} {CERTIFICATE_IS_INVALID}$"
    dialog = run.session.helper("task-dialog", TITLE, int(harness.DEADLINE_S * 1000), "none")
    if dialog["buttons"] != "Повторить|Закрыть" or \
            f"сервера {real_engine.SERVICE_HOST}: его сертификат недействителен" not in dialog["labels"]:
        raise AssertionError(f"certificate question {dialog}")
    if run.site.current_page() is not None:
        raise AssertionError("a page showed behind the untrusted certificate")
    run.site.trusted = True
    run.session.helper("task-dialog", TITLE, int(harness.DEADLINE_S * 1000), "Повторить")
    run.site.wait_for_page("the start page after the retry", lambda url: url == START_URL)
    completed = run.index(rf"^NavigationCompleted id 1 success 0 status {CERTIFICATE_IS_INVALID}$")
    raised = run.index(decided)
    retried = run.index(rf"^ICoreWebView2::Navigate {re.escape(START_URL)}$", raised or 0)
    if completed is None or raised is None or retried is None or not completed < raised < retried:
        raise AssertionError(f"completed at {completed}, ServerCertificateErrorDetected at "
                             f"{raised}, navigated again at {retried}")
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


class Hand:
    """The user's mouse and keyboard on the program's window: xdotool on the session's X display,
    which shows Wine's virtual desktop, so a point of the window's client area is the desktop's
    place on the display plus the client area's place on the Windows screen."""

    def __init__(self, run):
        self.run = run
        self.env = run.session.env
        desktop = self.xdotool("search", "--name", "Wine desktop").split()[0]
        geometry = self.xdotool("getwindowgeometry", "--shell", desktop)
        values = dict(line.split("=", 1) for line in geometry.split())
        self.desktop = (int(values["X"]), int(values["Y"]))

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True,
                              capture_output=True, text=True, timeout=60).stdout

    def point(self, x, y):
        info = self.run.session.helper("window-info", TITLE)
        return (self.desktop[0] + info["client_left"] + x, self.desktop[1] + info["client_top"] + y)

    def move(self, x, y):
        self.xdotool("mousemove", *self.point(x, y))

    def click(self, x, y, button=1, repeat=1):
        self.move(x, y)
        self.xdotool("click", "--repeat", repeat, "--delay", 80, button)

    def drag(self, start, end, steps=8):
        self.move(*start)
        self.xdotool("mousedown", 1)
        for step in range(1, steps + 1):
            self.move(start[0] + (end[0] - start[0]) * step // steps,
                      start[1] + (end[1] - start[1]) * step // steps)
        self.xdotool("mouseup", 1)

    def wheel(self, x, y, notches, with_control=False):
        """Turns the wheel over the point: away from the user (up) for positive notches."""
        self.move(x, y)
        if with_control:
            self.xdotool("keydown", "ctrl")
        self.xdotool("click", "--repeat", abs(notches), "--delay", 80, 4 if notches > 0 else 5)
        if with_control:
            self.xdotool("keyup", "ctrl")

    def key(self, *keys):
        self.xdotool("key", "--delay", 80, *keys)

    def type(self, text):
        self.xdotool("type", "--delay", 120, text)

    def prepare_typing(self, x, y):
        """xdotool types a character that no key carries by giving a spare key that character
        first; Wine learns of a key's new meaning only after that key's first press, which it
        drops. One such press on a place of the page that takes no text makes every later one
        count."""
        self.click(x, y)
        self.type("ж")


# The user's page (site/journeys.html): where each control is, in client pixels at 100 %, and the
# colours that show what became of it.
AWAY, MAIL, NAME, SEND, ASK, ANSWER = (80, 70), (480, 70), (240, 160), (520, 162), (140, 270), (330, 270)
KNOB, TRACK_END, SCROLLER, CALL = (70, 370), (560, 370), (850, 200), (100, 470)
CARD, BIN = (100, 570), (500, 590)
GAP = (360, 60)  # between the two links: the page's background, until the page is zoomed
PURPLE, GREEN, RED, GREY, ORANGE = "6a1b9a", "2e7d32", "c62828", "9e9e9e", "ef6c00"
BACKGROUND, BLUE, YELLOW = "f3f5f8", "1565c0", "f9a825"
DIALOG_TITLE = f"Страница {SERVICE_HOST} сообщает"  # the runtime's script dialogs, in the double


def on_the_users_page(run):
    """The user's page in the window, its picture shown; the hand that acts on it."""
    run.site.start_step(f'location.href = {js_string(START_URL + "journeys.html")};')
    page = run.site.wait_for_page("the user's page", lambda url: url.endswith("/journeys.html"))
    wait_shows(run, ANSWER, GREY, "the user's page painted")
    return page, Hand(run)


def shows(run, point, expected):
    pixel = run.session.helper("client-pixel", TITLE, *point)
    return [pixel["red"], pixel["green"], pixel["blue"]] == colour(expected)


def wait_shows(run, point, expected, what):
    harness.wait_until(lambda: shows(run, point, expected), f"{what}: {expected} at {point}")


def expect_shows(run, point, expected, what):
    if not shows(run, point, expected):
        pixel = run.session.helper("client-pixel", TITLE, *point)
        raise AssertionError(f"{what}: not {expected} at {point} but {pixel}")


def journey_link_away(run):
    """A click on a link to another site: cancelled before it leaves; the page stays as it was."""
    page, hand = on_the_users_page(run)
    hand.click(*AWAY)
    harness.wait_until(lambda: run.verdicts()[-1] == ("https://other.example/second.html?via=click",
                                                      True), "the click's navigation cancelled")
    if run.site.requested("other.example", "/second.html?via=click"):
        raise AssertionError("the cancelled navigation reached the other site")
    if run.site.current_page() != page or run.site.run("location.href") != START_URL + "journeys.html":
        raise AssertionError("the page did not stay")
    expect_shows(run, AWAY, PURPLE, "the link where it was")
    run.finish()


def journey_form(run):
    """Cyrillic typed into a field and the form sent with Enter: the site receives the text, and the
    page it answers with shows."""
    _, hand = on_the_users_page(run)
    hand.prepare_typing(*GAP)
    hand.click(*NAME)
    typed = "Иван Петров-Водкин"
    hand.type(typed)
    field = []

    def holds_typed():
        field[:] = [run.site.run("journey.typed()")]
        return field[0] == typed

    try:
        harness.wait_until(holds_typed, "the typed text in the field")
    except AssertionError:
        raise AssertionError(f"the field holds {field}, not {typed!r}") from None
    hand.key("Return")
    harness.wait_until(lambda: run.site.submitted, "the form at the site")
    if run.site.submitted != [{"name": [typed]}]:
        raise AssertionError(f"the site received {run.site.submitted}")
    wait_shows(run, (600, 600), GREEN, "the site's answer shown")
    if run.verdicts()[-1] != (START_URL + "submitted", False):
        raise AssertionError(f"the form's navigation: {run.verdicts()[-1]}")
    run.finish()


def journey_zoom(run):
    """Ctrl with the wheel zooms the page in; Ctrl+0 puts it back; Ctrl+- zooms out."""
    _, hand = on_the_users_page(run)
    expect_shows(run, GAP, BACKGROUND, "the gap between the links at 100 %")
    hand.wheel(600, 600, 2, with_control=True)
    run.wait_count(r"^engine: zoom 125%$", 1)
    # The first link is 25 % wider: it covers the gap.
    wait_shows(run, GAP, PURPLE, "the first link grown over the gap")
    if run.site.run("devicePixelRatio") != 1.25:
        raise AssertionError("the page does not see its zoom")
    hand.key("ctrl+0")
    run.wait_count(r"^engine: zoom 100%$", 1)
    wait_shows(run, GAP, BACKGROUND, "the gap back at 100 %")
    hand.key("ctrl+minus")
    run.wait_count(r"^engine: zoom 90%$", 1)
    run.finish()


def journey_reload(run):
    """F5 loads the page again: a new NavigationStarting, allowed, and a new document."""
    page, hand = on_the_users_page(run)
    asked = len(run.verdicts())
    hand.click(*GAP)
    hand.key("F5")
    run.site.wait_for_page("the page loaded again",
                           lambda url: url.endswith("/journeys.html") and run.site.current_page() != page)
    if run.verdicts()[asked:] != [(START_URL + "journeys.html", False)]:
        raise AssertionError(f"the reload's navigations: {run.verdicts()[asked:]}")
    run.finish()


def journey_drag(run):
    """The knob dragged along its track with the button held: the page follows the mouse."""
    _, hand = on_the_users_page(run)
    hand.drag(KNOB, TRACK_END)
    wait_shows(run, (TRACK_END[0], TRACK_END[1]), GREEN, "the knob at the track's end")
    expect_shows(run, KNOB, "e0e0e0", "the knob gone from the start of its track")
    run.finish()


def journey_drag_and_drop(run):
    """A card dragged onto the bin with HTML drag and drop: an OLE drag from the page's window,
    taken by the engine's own target (the program leaves it in place), dropped in the page."""
    _, hand = on_the_users_page(run)
    hand.drag(CARD, BIN, steps=12)
    wait_shows(run, BIN, GREEN, "the card in the bin")
    if run.count(r"^engine: the page's drag dropped") != 1:
        raise AssertionError("the drag did not end as an OLE drop")
    run.finish()


def journey_confirm(run):
    """confirm() shows the runtime's question over the window; Enter answers OK, Escape Cancel."""
    _, hand = on_the_users_page(run)
    for key, answer, number in [("Return", GREEN, 1), ("Escape", RED, 2)]:
        hand.click(*ASK)
        run.wait_count(r"^engine: script dialog confirm shown: Удалить запись\?$", number)
        run.session.helper("wait-window", DIALOG_TITLE, int(harness.DEADLINE_S * 1000))
        hand.key(key)
        wait_shows(run, ANSWER, answer, f"the page's answer after {key}")
    run.finish()


def journey_wheel(run):
    """The wheel scrolls what is under the mouse."""
    _, hand = on_the_users_page(run)
    expect_shows(run, SCROLLER, BLUE, "the list's top")
    hand.wheel(*SCROLLER, -3)
    wait_shows(run, SCROLLER, YELLOW, "the list scrolled")
    if run.site.run("journey.scrolled()") != 300:
        raise AssertionError("three notches did not scroll 300 pixels")
    run.finish()


def journey_external_links(run):
    """A mailto: link raises NavigationStarting, which the program cancels: nothing is launched,
    and the completion carries OPERATION_CANCELED. A frame's tel: link raises
    LaunchingExternalUriScheme, which the program cancels too."""
    page, hand = on_the_users_page(run)
    hand.click(*MAIL)
    harness.wait_until(lambda: run.verdicts()[-1] == ("mailto:support@larkomir.ru", True),
                       "the mail link's navigation cancelled")
    run.wait_count(r"^NavigationCompleted id \d+ success 0 status 14$", 1)
    if run.count(r"^raise LaunchingExternalUriScheme") != 0:
        raise AssertionError("a cancelled navigation still launched")
    asked = len(run.verdicts())
    hand.click(*CALL)
    run.wait_count(r"^engine: external launch cancelled$", 1)
    launches = [line for line in run.lines()
                if line.startswith(("raise LaunchingExternalUriScheme", "LaunchingExternalUriScheme "))]
    if launches != ["raise LaunchingExternalUriScheme tel:+74950000000",
                    "LaunchingExternalUriScheme cancelled 1"]:
        raise AssertionError(f"the frame's launch: {launches}")
    if len(run.verdicts()) != asked:
        raise AssertionError("a frame's navigation raised NavigationStarting")
    if run.site.current_page() != page:
        raise AssertionError("the page did not stay")
    run.finish()


def journey_browser_keys(run):
    """F12 and Ctrl+Shift+I open nothing (developer tools are off); the right button opens the
    engine's menu without its developer tools entry, and Escape closes it."""
    _, hand = on_the_users_page(run)
    hand.click(*GAP)
    hand.key("F12", "ctrl+shift+i")
    run.wait_count(r"^engine: developer tools not done: developer tools are off$", 2)
    hand.click(*GAP, button=3)
    run.wait_count(r"^engine: context menu shown: Назад, Вперёд, Обновить, Сохранить как, Печать$", 1)
    hand.key("Escape")
    run.wait_count(r"^engine: context menu closed$", 1)
    run.finish()


def script_dialogs(run):
    """alert, prompt and the "leave the site?" question of a page with unsaved changes show as the
    runtime's native dialogs over the window, and the user's answers reach the page."""
    _, hand = on_the_users_page(run)
    hand.prepare_typing(*GAP)
    run.site.start_step('alert("Запись сохранена"), null')
    box = run.session.helper("message-box", DIALOG_TITLE, int(harness.DEADLINE_S * 1000))
    if (box["text"], box["owned"]) != ("Запись сохранена", True):
        raise AssertionError(f"the alert: {box}")
    run.wait_count(r"^engine: script dialog alert answered OK$", 1)
    run.site.start_step('window.answer = prompt("Как вас зовут?", "гость"), null')
    run.session.helper("wait-window", DIALOG_TITLE, int(harness.DEADLINE_S * 1000))
    hand.type("Анна")
    hand.key("Return")
    harness.wait_until(lambda: run.site.run("window.answer") == "Анна", "the prompt's answer")
    # Unsaved changes: the page asks before it is left, once the user has acted on it.
    run.site.run('addEventListener("beforeunload", (event) => event.preventDefault()), null')
    hand.click(*GAP)
    leave = f'location.href = {js_string(START_URL + "second.html?via=leave")};'
    for button, left in [("Отмена", False), ("Покинуть", True)]:
        run.site.start_step(leave)
        question = run.session.helper("task-dialog", DIALOG_TITLE, int(harness.DEADLINE_S * 1000),
                                      button)
        if "Покинуть сайт?" not in question["labels"] or not question["owned"]:
            raise AssertionError(f"the leave question: {question}")
        if left:
            run.site.wait_for_page("the page left", lambda url: url.endswith("via=leave"))
        else:
            run.wait_count(r"^engine: script dialog beforeunload answered cancel$", 1)
            if not run.site.run("location.href").endswith("/journeys.html"):
                raise AssertionError("Cancel left the page")
    run.finish()


def service_worker(run):
    """The site's service worker runs and answers the page's requests; a navigation it fetches
    raises NavigationStarting before it commits; the page's content (styles, images, data,
    WebAssembly) loads through it with its real types."""
    registered = run.site.run(
        'navigator.serviceWorker.register("/worker.js").then(() => navigator.serviceWorker.ready)'
        '.then((registration) => registration.active.state === "activated" ? "activated" :'
        ' new Promise((done) => registration.active.addEventListener("statechange",'
        ' (event) => done(event.target.state))))')
    if registered != "activated":
        raise AssertionError(f"the worker is {registered}")
    run.wait_count(r"^engine: service worker " + re.escape(START_URL) + r"worker.js runs$", 1)
    # A page the worker fetches from the site, and one it answers itself: each navigation raises
    # NavigationStarting before the page commits.
    for page, what in [(START_URL + "offline.html", "the worker's own page"),
                       (START_URL + "content.html", "the page the worker fetched")]:
        run.site.start_step(f"location.href = {js_string(page)};")
        run.site.wait_for_page(what, lambda url, page=page: url == page)
        lines = run.lines()
        asked = lines.index(f"engine: the service worker asks for the navigation to {page}")
        if not lines[asked + 1].startswith(f"raise NavigationStarting {page}"):
            raise AssertionError(f"no NavigationStarting for {what}: {lines[asked:][:3]}")
        if run.site.run("navigator.serviceWorker.controller !== null") is not True:
            raise AssertionError(f"the worker does not serve {what}")
    if run.site.requested(SERVICE_HOST, "/offline.html"):
        raise AssertionError("the worker's own page came from the site")
    content = run.site.run("content()")
    expected = {"types": {"/journeys.css": "text/css; charset=utf-8",
                          "/mark.svg": "image/svg+xml; charset=utf-8", "/mark.png": "image/png",
                          "/data.json": "application/json; charset=utf-8",
                          "/empty.wasm": "application/wasm"},
                "images": [True, True], "styled": "20px", "name": "Ларкомир", "wasm": True}
    if content != expected:
        raise AssertionError(f"the page's content: {content}")
    run.finish()


def permissions(run):
    """A page's request for notifications and for the location shows the engine's own prompt over
    the window; what the user answers is what the page gets."""
    prompt = f"{SERVICE_HOST} запрашивает разрешение"
    deadline = int(harness.DEADLINE_S * 1000)
    run.site.start_step("window.notifications = Notification.requestPermission(), null")
    asked = run.session.helper("task-dialog", prompt, deadline, "Разрешить")
    if "Показывать уведомления" not in asked["labels"] or not asked["owned"]:
        raise AssertionError(f"the notifications prompt: {asked}")
    if run.site.run("window.notifications") != "granted":
        raise AssertionError("notifications allowed by the user are not granted")
    run.site.start_step("window.located = new Promise((done) => navigator.geolocation"
                        ".getCurrentPosition(() => done('located'), (error) => done(error.code)))"
                        ", null")
    asked = run.session.helper("task-dialog", prompt, deadline, "Блокировать")
    if "Знать ваше местоположение" not in asked["labels"]:
        raise AssertionError(f"the location prompt: {asked}")
    if run.site.run("window.located") != 1:  # PERMISSION_DENIED
        raise AssertionError("a location blocked by the user was given")
    # Answered once, not asked again.
    if run.site.run("Notification.requestPermission()") != "granted":
        raise AssertionError("the notifications answer was not kept")
    if run.count(r"^engine: permission \w+ asked by ") != 2:
        raise AssertionError("a request was asked twice")
    run.finish()


def journey_close_key(run):
    """Alt+F4 while the page has the keyboard closes the window, and the process ends with 0."""
    _, hand = on_the_users_page(run)
    hand.click(*GAP)
    run.finish(close=lambda: hand.key("alt+F4"))


def journey_alt_space(run):
    """Alt+Space while the page has the keyboard opens the window menu (the program handles the
    key's AcceleratorKeyPressed), and Escape closes it; the page never sees the space, and keys
    the program leaves still reach it."""
    _, hand = on_the_users_page(run)
    hand.click(*GAP)
    hand.key("alt+space")
    menu = run.session.helper("window-menu", TITLE, int(harness.DEADLINE_S * 1000))
    if menu["menus"] != 1 or not menu["closed"]:
        raise AssertionError(f"the window menu: {menu}")
    run.wait_count(r"^engine: key 32 taken by the program$", 1)
    if run.count(r"^raise AcceleratorKeyPressed 2 32 1 0$") != 1:
        raise AssertionError("Alt+Space was not raised as a system key down with Alt held")
    # Back in the page, a key the program leaves reaches it (after the Space it took).
    hand.click(*GAP)
    hand.key("Escape")
    harness.wait_until(lambda: "keydown Escape" in run.site.run("journey.keys()"),
                       "Escape, left by the program, in the page")
    keys = run.site.run("journey.keys()")
    if "keydown AltLeft" not in keys or "keydown Space" in keys:
        raise AssertionError(f"the page's keys: {keys}")
    run.finish()


JOURNEYS = {
    "link_away": journey_link_away,
    "form": journey_form,
    "zoom": journey_zoom,
    "reload": journey_reload,
    "drag": journey_drag,
    "drag_and_drop": journey_drag_and_drop,
    "confirm": journey_confirm,
    "wheel": journey_wheel,
    "external_links": journey_external_links,
    "browser_keys": journey_browser_keys,
    "close_key": journey_close_key,
    "alt_space": journey_alt_space,
}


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
    "download": downloads(completes_first=True),
    "download_before_completion": downloads(completes_first=False),
    "renderer_crash": renderer_crash,
    "browser_kill": browser_kill,
    "script_dialogs": script_dialogs,
    "service_worker": service_worker,
    "permissions": permissions,
    **{f"journey.{name}": journey for name, journey in JOURNEYS.items()},
    "browser_kill_keeps_fragment": browser_kill_keeps_fragment,
    "browser_kill_keeps_pushed_route": browser_kill_keeps_pushed_route,
    "kept_profile": kept_profile,
    "certificate_cancelled": certificate_cancelled,
    "certificate_retry": certificate_retry,
    "hang_ends": hang_ends,
    "hang_window_closed": hang_window_closed,
    "hang_reload": hang_reload,
    "bridge_across_reload": bridge_across_reload,
}
UNTRUSTED_AT_START = {"certificate_retry"}
# The double's script lines of the cases that need some.
HANG_WATCH = ["engine-unresponsive-ms 1500"]
SCRIPTS = {
    "download_before_completion": ["download-navigation download-first"],
    "hang_ends": HANG_WATCH,
    "hang_window_closed": HANG_WATCH,
    "hang_reload": HANG_WATCH,
}


def main(name, runtime_folder):
    with harness.Session() as session, \
            real_engine.TestSite(SITE, session.scratch) as site, \
            real_engine.Browser(session.scratch, site) as browser:
        # The certificate the browser does not trust from the start: no start page comes.
        site.trusted = name not in UNTRUSTED_AT_START
        run = Run(session, site, browser, runtime_folder, script=SCRIPTS.get(name, ()),
                  start_shown=site.trusted)
        try:
            CASES[name](run)
        except BaseException:
            print("\n".join(line for line in run.lines()
                            if not line.startswith(("ICoreWebView2Settings", " ", "ICoreWebView2::add_"))))
            raise
    print(f"{name}: passed")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
