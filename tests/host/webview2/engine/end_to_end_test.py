"""The program with its WebView2 web view, end to end under Wine through the runtime double.

Each case starts the program once with a script for the double, waits until the double's call log
shows the case has played out, checks the log against the case's expectations (patterns found in
this order, patterns found nowhere), and closes the window the way the user does; the process must
then end with exit code 0.

Usage: end_to_end_test.py <case> <runtime double folder, as a Windows path>
"""

import contextlib
import json
import os
import re
import shutil
import sys
import time
from dataclasses import dataclass, field
from pathlib import Path

import harness
import tables
import texts
from tables import SERVICE_HOST, START_URL

PROGRAM = "Larkomir.exe"
FAILED_START_EXIT_CODE = 1  # the host's code for a start-up hook that failed
TITLE = texts.PRODUCT_NAME


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def call(name, argument=None):
    """A logged call: the method, then its argument as the double writes it (quoted or not)."""
    pattern = re.escape(name)
    if argument is not None:
        pattern += r' "?' + re.escape(argument) + r'"?'
    return pattern + r"$"


BACKGROUND = "A 255 R 243 G 245 B 248"
WHITE = "A 255 R 255 G 255 B 255"

START = [
    r"^CreateWebViewEnvironmentWithOptionsInternal .*userDataFolder \"?[A-Z]:\\users\\[^\\]+"
    r"\\AppData\\Local\\ru\.larkomir\.desktop\"?$",
    call("ICoreWebView2EnvironmentOptions::get_AdditionalBrowserArguments ->",
         "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
         "--autoplay-policy=no-user-gesture-required"),
    call("ICoreWebView2EnvironmentOptions::get_Language ->", "en-US"),
    call("ICoreWebView2Environment10::CreateCoreWebView2ControllerOptions"),
    call("ICoreWebView2ControllerOptions::put_IsInPrivateModeEnabled", "0"),
    call("ICoreWebView2ControllerOptions3::put_DefaultBackgroundColor", BACKGROUND),
    r"^ICoreWebView2Environment10::CreateCoreWebView2ControllerWithOptions parent client "
    r"1360x860 .* background " + re.escape(BACKGROUND) + "$",
    call("ICoreWebView2Controller::put_Bounds", "0 0 1360 860"),
    call("ICoreWebView2Controller2::put_DefaultBackgroundColor", BACKGROUND),
]


def read_settings():
    """The engine settings table shared with the host core's tests: (setter, value, version of the
    settings interface that carries it). The window has its zoom hot keys."""
    rows = []
    for setter, value in tables.read("engine/settings.tsv"):
        version = re.match(r"ICoreWebView2Settings(\d*)::", setter).group(1)
        rows.append((setter, "1" if value == "zoom" else value, int(version or 1)))
    return rows


SETTINGS = read_settings()
def read_event_subscriptions():
    """The add_ call of every row of the host's events table (host/engine_events.def), in the order
    the host subscribes them: the web view events' rows first, then the process events'."""
    tests = next(folder for folder in Path(__file__).resolve().parents if folder.name == "tests")
    text = (tests.parent / "host/core/include/host/engine_events.def").read_text(encoding="utf-8")
    code = "\n".join(line for line in text.splitlines() if not line.lstrip().startswith("//"))
    rows = [[field.strip() for field in row.split(",")]
            for row in re.findall(r"^LARKOMIR_ENGINE_EVENT\(([^)]*)\)", code, re.MULTILINE)]
    assert rows and all(len(row) == 6 for row in rows), "engine_events.def: rows not understood"
    rows.sort(key=lambda row: row[1] != "web_view_events")
    return [rf"^{re.escape(interface)}::{add}\b" for _, _, interface, add, _, _ in rows]


AFTER_SETTINGS = [
    call("ICoreWebView2Controller4::put_AllowExternalDrop", "0"),
    r"^ICoreWebView2::AddScriptToExecuteOnDocumentCreated ",
    r"Object.defineProperty\(window, \"__LARKOMIR__\"",
    *read_event_subscriptions(),
    call("ICoreWebView2Controller::MoveFocus", "0"),
    call("ICoreWebView2::Navigate", START_URL),
]
NEVER = [
    r"put_UserAgent", r"put_AreBrowserAcceleratorKeysEnabled", r"OpenDevToolsWindow",
    r"add_PermissionRequested", r"add_DocumentTitleChanged", r"add_FrameNavigationStarting",
    r"put_ProfileName",
]


def settings_for(version):
    return [call(name, value) for name, value, first in SETTINGS if first <= version]


def skipped_settings(version):
    return [re.escape(name) for name, _, first in SETTINGS if first > version]


def read_verdicts():
    """Top-level navigations announced after the start, and whether the program must cancel them:
    the verdicts table shared with the native and engine tests, without the addresses the double's
    script cannot carry ("#", spaces)."""
    return [(address, verdict == "refuse")
            for _, address, verdict in tables.read("navigation/verdicts.tsv")
            if "#" not in address and " " not in address]


NAVIGATIONS = read_verdicts()


@dataclass
class Case:
    script: list = field(default_factory=list)
    in_order: list = field(default_factory=list)
    never: list = field(default_factory=list)
    done: str = call("ICoreWebView2::Navigate", START_URL)  # the log line that ends the wait
    done_count: int = 1
    ends_by_itself: bool = False  # the start fails: the process ends without a close
    act: object = None  # what the user does once the wait is over: act(session, log)
    counts: dict = field(default_factory=dict)  # pattern: how many lines match it exactly
    blocks: list = field(default_factory=list)  # more sequences, each in order on its own
    check: object = None  # a last look at the whole log: check(lines)
    prepare: object = None  # before the start: prepare(session, runtime folder as a Windows path)
    closed_by_act: bool = False  # act closes the window itself; the process must end with 0
    report: str = None  # ends_by_itself after showing the failure report with this text
    told: object = None  # ends_by_itself after the program's own message: told(session, log)
    # Any other failed start (exit_code not 0) shows a report whose description names this
    report_names: str = ""
    exit_code: int = FAILED_START_EXIT_CODE  # how a case that ends_by_itself ends
    alive: dict = field(default_factory=dict)  # interface: the double's objects alive before close
    # The program copied into this folder of drive C: (a Windows path) and started from there
    installed_in: str = None


# In every case, checked once the process has ended: no call from a thread other than the one that
# created the environment, and every deferral the program took completed (none released without
# Complete, none left at exit).
ALWAYS_NEVER = [r"called from another thread", r"^ICoreWebView2Deferral released without Complete$",
                r"^ICoreWebView2Deferral never completed"]


DOWNLOAD_PATH = "C:\\users\\root\\Downloads\\отчёт.pdf"
PLANTED_DLL = "larkomir-planted.dll"
DATA_FOLDER = "\\AppData\\Local\\ru.larkomir.desktop"  # the web data folder, as reports name it


def plant_dll_on_path(session, runtime_folder):
    """A DLL (a copy of the double's) in a folder on PATH, where the standard search finds it."""
    folder = session.scratch / "on-path"
    folder.mkdir()
    runtime = Path(runtime_folder[2:].replace("\\", "/"))
    shutil.copyfile(runtime / "EBWebView" / "x64" / "EmbeddedBrowserWebView.dll", folder / PLANTED_DLL)
    session.env["WINEPATH"] = windows_path(folder)


def after_navigate(event, *arguments):
    return " ".join(["after ICoreWebView2::Navigate raise", event, *arguments])


def resize_and_minimise(session, log):
    """The web view follows the window's client area, and keeps its size while minimised."""
    client = session.helper("resize", TITLE, 1000, 700)
    bounds = call("ICoreWebView2Controller::put_Bounds",
                  f"0 0 {client['client_width']} {client['client_height']}")
    harness.wait_until(lambda: any(re.search(bounds, line) for line in read_log(log)),
                       f"{bounds} in the call log")
    session.helper("minimise", TITLE)
    time.sleep(0.5)
    return [bounds], [call("ICoreWebView2Controller::put_Bounds", "0 0 0 0")]


def wait_for_line(log, pattern):
    regex = re.compile(pattern)
    harness.wait_until(lambda: any(regex.search(line) for line in read_log(log)),
                       f"{pattern} in the call log")


def close_at_once(session, log):
    """The user closes the window while the web view is being created: it goes at once."""
    session.helper("close", TITLE)
    session.helper("wait-no-window", TITLE, 5000)
    return [], []


def minimise_while_starting(session, log):
    """Minimised while the engine starts: the start finishes (the refused MoveFocus is a warning)
    with the page hidden; shown again on restore, and on a restore that brings back a maximised
    window (SIZE_MAXIMIZED)."""
    session.helper("minimise", TITLE)
    (session.scratch / "release").write_text("", encoding="utf-8")
    wait_for_line(log, call("ICoreWebView2::Navigate", START_URL))
    visible = call("ICoreWebView2Controller::put_IsVisible", "1")
    hidden = call("ICoreWebView2Controller::put_IsVisible", "0")
    session.helper("show", TITLE, "restore")
    wait_for_line(log, visible)
    session.helper("show", TITLE, "maximise")
    session.helper("minimise", TITLE)
    session.helper("show", TITLE, "restore")
    harness.wait_until(
        lambda: sum(1 for line in read_log(log) if re.search(visible, line)) >= 2,
        "the page shown again after the maximised window's restore")
    return [hidden, call("ICoreWebView2Controller::MoveFocus refused:", "E_INVALIDARG"),
            call("ICoreWebView2::Navigate", START_URL), visible, hidden, visible], []


FAILURE_PREFIX = texts.FAILURE_PREFIX
ORDERS = START_URL + "orders"
REPORTS = START_URL + "reports"


def first_navigate(event, *arguments):
    """Raised after the first Navigate only: not again after the web view is created anew."""
    return " ".join(["after ICoreWebView2::Navigate@1 raise", event, *arguments])


# After a recovery: the new environment and controller, none of the old ones.
RECOVERED = {"ICoreWebView2Environment": 1, "ICoreWebView2Controller": 1}


def browser_crash(order):
    """The user was on the orders page when the browser process ended."""
    exit_events = 0 if order == "failed-only" else 1
    return Case(
        script=[first_navigate("NavigationStarting", ORDERS, "1"),
                first_navigate("NavigationCompleted", "1"),
                first_navigate("BrowserCrash", order)],
        done=call("ICoreWebView2::Navigate", ORDERS),
        in_order=[r"^raise BrowserCrash$", call("ICoreWebView2Controller::Close"),
                  r"^CreateWebViewEnvironmentWithOptionsInternal ",
                  r"^ICoreWebView2Environment10::CreateCoreWebView2ControllerWithOptions ",
                  call("ICoreWebView2Controller2::put_DefaultBackgroundColor",
                       "A 255 R 243 G 245 B 248"),
                  r"^ICoreWebView2::AddScriptToExecuteOnDocumentCreated ",
                  r"^ICoreWebView2::add_NavigationStarting",
                  call("ICoreWebView2::Navigate", ORDERS)],
        counts={r"^CreateWebViewEnvironmentWithOptionsInternal ": 2,
                call("ICoreWebView2Settings::put_AreDevToolsEnabled", "0"): 2,
                r"^raise BrowserProcessExited$": exit_events},
        alive=RECOVERED,
        never=[r"ICoreWebView2::Reload"])


def held_chain(session, log):
    """The chain after the first Navigate waits for a file the test makes, then for a second."""
    started = call("ICoreWebView2::Navigate", START_URL)
    time.sleep(1.0)
    if any(line == "raise NavigationStarting" for line in read_log(log)):
        raise AssertionError("the chain went on before its file existed")
    (session.scratch / "go").write_text("", encoding="utf-8")
    released = time.monotonic()
    wait_for_line(log, r"^NavigationCompleted handled$")
    if time.monotonic() - released < 1.0:
        raise AssertionError("the chain's delay ended early")
    return [started, r"^wait-for ", r"^raise NavigationStarting$", r"^delay 1000$",
            r"^raise NavigationCompleted$"], []


def scripted_triggers():
    return Case(
        script=["after ICoreWebView2::Navigate@1 wait-for {scratch}\\go",
                first_navigate("NavigationStarting", ORDERS, "1"),
                "after ICoreWebView2::Navigate@1 delay 1000",
                first_navigate("NavigationCompleted", "1")],
        done=r"^wait-for ", act=held_chain)


HELD = r"^controller creation completes with 0x800700AA \(user data folder held\)$"
FOLDER_WAIT_LINE = texts.FOLDER_WAIT_LINE


def one_creation_at_a_time(lines):
    """Each environment's controller creation completes before the next environment is asked for."""
    pending = False
    for line in lines:
        if line.startswith("CreateWebViewEnvironmentWithOptionsInternal "):
            if pending:
                raise AssertionError("a creation began while another was in flight")
            pending = True
        elif line.startswith("controller creation completes"):
            pending = False


def check_folder_wait_line(session):
    """While the folder is waited for, the window shows its one line, drawn centred on the
    background where the web view would be."""
    line = session.helper("status-line", TITLE)
    if not line["shown"] or line["text"] != FOLDER_WAIT_LINE:
        raise AssertionError(f"the window's line while waiting: {line}")
    if (line["width"], line["height"]) != (line["client_width"], line["client_height"]):
        raise AssertionError(f"the line's control does not fill the client area: {line}")
    if line["ink"] < 50:
        raise AssertionError(f"the line is not drawn: {line}")
    for low, high, size in [("ink_left", "ink_right", "width"), ("ink_top", "ink_bottom", "height")]:
        middle = (line[low] + line[high]) / 2
        if abs(middle - line[size] / 2) > 0.05 * line[size]:
            raise AssertionError(f"the line is not centred ({low}, {high}): {line}")


def check_folder_wait_over(session):
    """The line goes once the wait is over (the page came, or the message says why not)."""
    harness.wait_until(lambda: not session.helper("status-line", TITLE)["shown"],
                       "the waiting line gone once the wait is over", deadline_s=10)


def folder_freed_page_follows(held_ms):
    """The first refusal has come (when the folder began to be held, give or take the act's
    start): the window says what it waits for, and the page follows within about a second of the
    folder being freed, not at the next of ever longer pauses."""
    def act(session, log):
        since_refusal = time.monotonic() - 0.55  # done waits 0.05 s a poll, then 0.5 s
        check_folder_wait_line(session)
        created = re.compile(r"^controller creation completes$")
        harness.wait_until(lambda: any(created.search(line) for line in read_log(log)),
                           "the controller created once the folder is free")
        # A second's pause and a creation's time, with room for a loaded machine; the doubling
        # pauses this replaces gave 7.75 s.
        late = time.monotonic() - since_refusal - held_ms / 1000
        if late > 3.0:
            raise AssertionError(f"the page came {late:.1f} s after the folder was freed")
        wait_for_line(log, call("ICoreWebView2::Navigate", START_URL))
        check_folder_wait_over(session)
        return [HELD, r"^controller creation completes$", call("ICoreWebView2::Navigate",
                                                               START_URL)], []
    return act


def folder_held_after_crash(held_ms):
    def retried(lines):
        refused = sum(1 for line in lines if re.search(HELD, line))
        if refused < 2:
            raise AssertionError(f"{refused} refused recreations, expected at least 2")
        one_creation_at_a_time(lines)

    def act(session, log):
        check_folder_wait_line(session)
        wait_for_line(log, r"^controller creation completes$")
        check_folder_wait_over(session)
        return [], []
    return Case(
        script=[f"folder-held-ms {held_ms}", first_navigate("BrowserCrash", "failed-only")],
        done=HELD, act=act,
        in_order=[r"^raise BrowserCrash$", HELD, r"^controller creation completes$",
                  call("ICoreWebView2::Navigate", START_URL)],
        check=retried, alive=RECOVERED)


def chain_into_closed_web_view():
    """A chain still in flight when the browser crashes raises nothing more into the closed web
    view; the program recovers all the same."""
    return Case(
        script=[first_navigate("BrowserCrash", "failed-first"),
                first_navigate("WebMessageReceived", SERVICE_PAGE, "string", GREET % 1),
                first_navigate("NewWindowRequested", SERVICE_PAGE, "1")],
        done=r"^controller creation completes$", done_count=2,
        in_order=[r"^raise BrowserCrash$",
                  r"^script: WebMessageReceived not raised: the web view is closed$",
                  r"^controller creation completes$", call("ICoreWebView2::Navigate", START_URL)],
        never=[r"^raise WebMessageReceived$", r"^raise NewWindowRequested$",
               r"^ICoreWebView2::PostWebMessageAsJson"],
        alive=RECOVERED)


ROUND_MS = 300


def rounds_timed(session, log):
    """The three rounds of the repeated chain, each at least its delay after the one before, by
    the times the log gives its lines."""
    timed = harness.double_log(log, timed=True)
    rounds = [seconds for seconds, line in timed if line == "raise WebMessageReceived"][:3]
    gaps = [round((later - earlier) * 1000) for earlier, later in zip(rounds, rounds[1:])]
    if len(rounds) != 3 or any(gap < ROUND_MS for gap in gaps):
        raise AssertionError(f"rounds {rounds}, gaps {gaps} ms, expected at least {ROUND_MS}")
    return [], []


def scripted_rounds():
    """A chain repeated three times (a request, then a pause), and one that follows the program's
    third answer: three answers to the first request, then one to the request the chain after
    the answer raised, in that order."""
    answer = r'^ICoreWebView2::PostWebMessageAsJson \{.*"id":%d,'
    return Case(
        script=[first_navigate("WebMessageReceived", SERVICE_PAGE, "string", GREET % 1),
                f"after ICoreWebView2::Navigate@1 delay {ROUND_MS}",
                "after ICoreWebView2::Navigate@1 repeat 3",
                "after ICoreWebView2::PostWebMessageAsJson@3 raise WebMessageReceived "
                f"{SERVICE_PAGE} string {GREET % 2}"],
        done=answer % 2,
        in_order=[answer % 1, answer % 1, answer % 1, answer % 2],
        counts={answer % 1: 3, answer % 2: 1}, act=rounds_timed)


def folder_held_past_limit(after_crash):
    """The folder held for 60 s, from the first creation on or after a browser crash: polled
    until 30 s after the first refusal, then the program's own message, owned by the window, in
    place of the start failure report."""
    def told(session, log):
        wait_for_line(log, HELD)
        first_refusal = time.monotonic()
        dialog = session.helper("task-dialog", TITLE, int(harness.DEADLINE_S * 1000), "none")
        waited = time.monotonic() - first_refusal
        if not 29.0 <= waited <= 34.0:
            raise AssertionError(f"the message came {waited:.1f} s after the first refusal")
        expected = {"owned": True, "buttons": texts.FOLDER_HELD_CLOSE,
                    "default_button": texts.FOLDER_HELD_CLOSE}
        for key, value in expected.items():
            if dialog[key] != value:
                raise AssertionError(f"message {key}: {dialog[key]!r}, expected {value!r}")
        labels = dialog["labels"]
        for text in [texts.FOLDER_HELD_INSTRUCTION, texts.FOLDER_HELD_CONTENT_BEFORE_PATH,
                     DATA_FOLDER + texts.FOLDER_HELD_CONTENT_AFTER_PATH,
                     texts.FOLDER_HELD_ADVICE_END]:
            if text not in labels:
                raise AssertionError(f"message without {text!r}: {labels!r}")
        if "WebView2 Runtime" in labels:
            raise AssertionError(f"the message gives the runtime's advice: {labels!r}")
        check_folder_wait_over(session)
        session.helper("task-dialog", TITLE, int(harness.DEADLINE_S * 1000),
                       texts.FOLDER_HELD_CLOSE)

    def polled(lines):
        refused = sum(1 for line in lines if re.search(HELD, line))
        # The first, two short pauses, then once a second up to 30 s: 33 with instant refusals.
        if not 20 <= refused <= 33:
            raise AssertionError(f"{refused} refused creations in 30 s")
        environments = sum(1 for line in lines
                           if line.startswith("CreateWebViewEnvironmentWithOptionsInternal "))
        if environments != refused + (1 if after_crash else 0):
            raise AssertionError(f"{environments} environments for {refused} refusals")
        one_creation_at_a_time(lines)
    script = (["folder-held-ms 60000", first_navigate("BrowserCrash", "failed-only")] if after_crash
              else ["folder-held-at-start-ms 60000"])
    return Case(script=script, ends_by_itself=True, told=told, check=polled,
                never=[] if after_crash else [r"^controller creation completes$"])


PROGRAM_FILES_X86 = "C:\\Program Files (x86)\\Larkomir"


def install_program(folder):
    """Copies the program into `folder` (on drive C:; the case removes it when it ends); the
    program's Windows path there."""
    target = harness.unix_path(folder)
    target.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(harness.BIN_DIR / PROGRAM, target / PROGRAM)
    return folder + "\\" + PROGRAM


def x86_message_told(session, log, first_dialog=None):
    """The program's own message for a program under Program Files (x86), owned by the window:
    what is wrong and what helps; after `first_dialog` (a check of the question open before it)."""
    if first_dialog is not None:
        first_dialog(session)
    dialog = harness.wait_until(
        lambda: (lambda found: found if texts.X86_INSTRUCTION in found["labels"] else None)(
            session.helper("task-dialog", TITLE, int(harness.DEADLINE_S * 1000), "none")),
        "the Program Files (x86) message")
    expected = {"owned": True, "buttons": texts.FOLDER_HELD_CLOSE,
                "default_button": texts.FOLDER_HELD_CLOSE}
    for key, value in expected.items():
        if dialog[key] != value:
            raise AssertionError(f"message {key}: {dialog[key]!r}, expected {value!r}")
    if texts.X86_ADVICE_START not in dialog["labels"]:
        raise AssertionError(f"the message does not say what helps: {dialog['labels']!r}")
    session.helper("task-dialog", TITLE, int(harness.DEADLINE_S * 1000), texts.FOLDER_HELD_CLOSE)


def program_files_x86(after_certificate_question):
    """Run from Program Files (x86), where the runtime reports the data folder in use for ever:
    told at the first refusal, never polled. With the certificate question open when that refusal
    comes (a browser crash behind it): the question is closed first, then the message shown."""
    if not after_certificate_question:
        return Case(script=["folder-held-at-start-ms 60000"], installed_in=PROGRAM_FILES_X86,
                    ends_by_itself=True, told=x86_message_told,
                    counts={r"^CreateWebViewEnvironmentWithOptionsInternal ": 1, HELD: 1},
                    never=[r"^controller creation completes$"])

    def certificate_question(session):
        dialog = session.helper("task-dialog", TITLE, int(harness.DEADLINE_S * 1000), "none")
        if texts.CERTIFICATE_INSTRUCTION not in dialog["labels"]:
            raise AssertionError(f"the first dialog: {dialog['labels']!r}")

    return Case(
        script=["folder-held-ms 60000", first_navigate("NavigationStarting", START_URL, "1"),
                first_navigate("NavigationCompleted", "0", CERTIFICATE_EXPIRED),
                first_navigate("ServerCertificateErrorDetected", START_URL, CERTIFICATE_EXPIRED),
                "after ICoreWebView2::Navigate@1 delay 1500",
                first_navigate("BrowserCrash", "failed-only")],
        installed_in=PROGRAM_FILES_X86, ends_by_itself=True,
        told=lambda session, log: x86_message_told(session, log, certificate_question),
        in_order=[r"^ServerCertificateErrorDetected action 1$", r"^raise BrowserCrash$", HELD],
        counts={r"^CreateWebViewEnvironmentWithOptionsInternal ": 2, HELD: 1})

PROBE = r"^ICoreWebView2::ExecuteScript 0$"  # the question is up: the page is asked to answer


def hang_dialog(session, press):
    """The question about the hung page, as Wine shows it: owned by the main window, its texts,
    "wait" first and the default; then the user's action (a button's text, or "none")."""
    dialog = session.helper("task-dialog", TITLE, int(harness.DEADLINE_S * 1000), press)
    expected = {"owned": True, "buttons": f"{texts.HUNG_PAGE_WAIT}|{texts.HUNG_PAGE_RELOAD}",
                "default_button": texts.HUNG_PAGE_WAIT}
    for key, value in expected.items():
        if dialog[key] != value:
            raise AssertionError(f"hang dialog {key}: {dialog[key]!r}, expected {value!r}")
    if (texts.HUNG_PAGE_INSTRUCTION not in dialog["labels"]
            or texts.HUNG_PAGE_CONTENT not in dialog["labels"]):
        raise AssertionError(f"hang dialog texts: {dialog['labels']!r}")
    return dialog


def hang(act, more_script=(), **checks):
    """The page's main frame reported hung twice in a row, then again while the question is open."""
    return Case(script=[first_navigate("ProcessFailed", "2")] * 3 + list(more_script),
                done=PROBE, act=act, **checks)


def reload_chosen(session, log):
    """"Reload" brings a fresh page: Reload may not bring a hung renderer back, so the web view is
    closed and created again, on the page the user was on."""
    hang_dialog(session, texts.HUNG_PAGE_RELOAD)
    wait_for_line(log, call("ICoreWebView2::Navigate", ORDERS))
    return [PROBE, call("ICoreWebView2Controller::Close"),
            r"^CreateWebViewEnvironmentWithOptionsInternal ",
            r"^ICoreWebView2Environment10::CreateCoreWebView2ControllerWithOptions ",
            r"^ICoreWebView2::add_NavigationStarting", call("ICoreWebView2::Navigate", ORDERS)], []


def wait_chosen(session, log):
    hang_dialog(session, texts.HUNG_PAGE_WAIT)
    session.helper("task-dialog-gone", TITLE, int(harness.DEADLINE_S * 1000))
    time.sleep(0.5)
    return [], [r"ICoreWebView2::Reload"]


def page_answers(session, log):
    """The page runs the trivial script again: the question closes by itself."""
    hang_dialog(session, "none")
    session.helper("task-dialog-gone", TITLE, int(harness.DEADLINE_S * 1000))
    return [PROBE, r"^raise PageResponds$", r"^ICoreWebView2::ExecuteScript completes$"], \
        [r"ICoreWebView2::Reload"]


def window_closed_while_asked(session, log):
    hang_dialog(session, "none")
    session.helper("close", TITLE)
    return [], [r"ICoreWebView2::Reload"]


CERTIFICATE_EXPIRED = "2"  # COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_EXPIRED


def retry_after_certificate_error(session, log):
    """The dialog names the host and the reason, once; "retry" navigates to the address again,
    and this time the page comes."""
    dialog = session.helper("task-dialog", TITLE, int(harness.DEADLINE_S * 1000),
                            texts.CERTIFICATE_RETRY)
    expected = {"owned": True, "buttons": f"{texts.CERTIFICATE_RETRY}|{texts.CERTIFICATE_CLOSE}",
                "default_button": texts.CERTIFICATE_RETRY}
    for key, value in expected.items():
        if dialog[key] != value:
            raise AssertionError(f"certificate dialog {key}: {dialog[key]!r}, expected {value!r}")
    for text in [texts.CERTIFICATE_INSTRUCTION, texts.certificate_expired(SERVICE_HOST),
                 texts.CERTIFICATE_ADVICE]:
        if text not in dialog["labels"]:
            raise AssertionError(f"certificate dialog without {text!r}: {dialog['labels']!r}")
    wait_for_line(log, r"^NavigationCompleted id 2 success 1 ")
    return [call("ICoreWebView2::Navigate", START_URL), r"^NavigationCompleted id 2 success 1 "], []


def certificate_error_retry(completion_first):
    """A certificate error on the service's own page: still cancelled, then explained once;
    "retry" loads the page once the certificate is right again. The runtime's documented order
    completes the navigation first; the error reported before the completion is asked about the
    same way."""
    completion = first_navigate("NavigationCompleted", "0", CERTIFICATE_EXPIRED)
    error = first_navigate("ServerCertificateErrorDetected", START_URL, CERTIFICATE_EXPIRED)
    reports = [r"^NavigationCompleted id 1 success 0 status 2$",
               r"^ServerCertificateErrorDetected action 1$"]
    return Case(
        script=[first_navigate("NavigationStarting", START_URL, "1"),
                *([completion, error] if completion_first else [error, completion]),
                "after ICoreWebView2::Navigate@2 raise NavigationStarting " + START_URL + " 1",
                "after ICoreWebView2::Navigate@2 raise NavigationCompleted 1"],
        done=r"^ServerCertificateErrorDetected action 1$", act=retry_after_certificate_error,
        in_order=reports if completion_first else reports[::-1],
        counts={call("ICoreWebView2::Navigate", START_URL): 2}, never=[r"put_Action [02]"])


# Key events the page has the focus for, as AcceleratorKeyPressed reports them (kind, virtual key,
# Alt held, a repeat): the engine keeps all but Alt+Space, which opens the window menu. Each row:
# the key, its event, whether the program marks it handled.
ACCELERATOR_KEYS = [
    ("Alt+Space held down (a repeat)", "2 0x20 1 1", 1),
    ("F5", "0 0x74 0 0", 0),
    ("Ctrl+F", "0 0x46 0 0", 0),
    ("Ctrl+P", "0 0x50 0 0", 0),
    ("Alt+Left", "2 0x25 1 0", 0),
    ("F10", "2 0x79 0 0", 0),
    ("Alt alone", "2 0x12 1 0", 0),
    ("Escape", "0 0x1B 0 0", 0),
    ("Ctrl+Alt+Space (no system key)", "0 0x20 1 0", 0),
    ("Alt+Space released", "3 0x20 1 0", 0),
    ("Alt+Space", "2 0x20 1 0", 1),
]


def window_menu_opens(session, log):
    """Only the last key opens a menu: the window menu, which Escape closes again."""
    menu = session.helper("window-menu", TITLE, int(harness.DEADLINE_S * 1000))
    if menu["menus"] != 1 or not menu["closed"]:
        raise AssertionError(f"the window menu: {menu}")
    return [], []


def accelerator_keys():
    return Case(
        script=[first_navigate("AcceleratorKeyPressed", event) for _, event, _ in ACCELERATOR_KEYS],
        done=r"^AcceleratorKeyPressed handled ", done_count=len(ACCELERATOR_KEYS),
        in_order=[rf"^AcceleratorKeyPressed handled {handled}$"
                  for _, _, handled in ACCELERATOR_KEYS],
        counts={r"^ICoreWebView2AcceleratorKeyPressedEventArgs::put_Handled 1$":
                sum(handled for _, _, handled in ACCELERATOR_KEYS)},
        never=[r"put_Handled 0"], act=window_menu_opens)


SERVICE_PAGE = START_URL + "orders"
OTHER_PAGE = "https://evil.example/"
SET_TITLE = '{"id":%d,"module":"window","operation":"set_title","args":{"title":"x"}}'
GREET = '{"id":%d,"command":"greet"}'
# Messages a page posts through the bridge, as (source, kind, message, the answer's id and error,
# or None where nothing may be answered). The double's script holds no white space, so neither do
# the messages.
BRIDGE_MESSAGES = [
    (SERVICE_PAGE, "string", SET_TITLE % 1, (1, "Command set_title not allowed by ACL")),
    (OTHER_PAGE, "string", SET_TITLE % 2, (2, "Command set_title not allowed by ACL")),
    (SERVICE_PAGE, "string", GREET % 3, (3, "Command greet not found")),
    (OTHER_PAGE, "string", GREET % 4, (4, "Command greet not found")),
    (SERVICE_PAGE, "string", '{"id":5,"module":"event","operation":"listen"}',
     (5, "Command listen not allowed by ACL")),
    (SERVICE_PAGE, "string", "not-json", None),
    (OTHER_PAGE, "string", '{"id":"x","command":"greet"}', None),  # an id of the wrong type
    (SERVICE_PAGE, "string", '{"command":"greet"}', None),  # no id
    (SERVICE_PAGE, "string", '{"id":6,"module":7,"operation":"set_title"}',
     (6, 'invalid request: "module" and "operation" must be names')),
    (SERVICE_PAGE, "string", '[1,2]', None),
    (SERVICE_PAGE, "json", GREET % 7, None),  # an object, not a string: not the bridge's
    (SERVICE_PAGE, "string", '{"id":8,"command":"' + 70_000 * "a" + '"}', None),  # oversized
    (SERVICE_PAGE, "string", GREET % 9, (9, "Command greet not found")),  # still answering
    (SERVICE_PAGE, "string", '{"id":10,"command":""}', (10, "Command  not found")),  # any name
    # Whatever "args" holds
    (SERVICE_PAGE, "string", '{"id":11,"command":"greet","args":5}', (11, "Command greet not found")),
    (OTHER_PAGE, "string", '{"id":12,"module":"window","operation":"set_title","args":[]}',
     (12, "Command set_title not allowed by ACL")),
]


def check_bridge_answers(lines):
    """Every answer posted as JSON, each the exact refusal, in the order of the requests."""
    prefix = "ICoreWebView2::PostWebMessageAsJson "
    answers = [json.loads(line[len(prefix):]) for line in lines if line.startswith(prefix)]
    expected = [{"id": answer[0], "ok": False, "error": answer[1]}
                for *_, answer in BRIDGE_MESSAGES if answer is not None]
    if answers != expected:
        raise AssertionError(f"bridge answers {answers}, expected {expected}")


def cancelled_navigation_then_crash():
    """On the orders page, a navigation that failed and one the program cancelled (completed with
    IsSuccess 0 and OPERATION_CANCELED, 14): the page restored after a browser crash is the orders
    page, from neither of them."""
    return Case(
        script=[first_navigate("NavigationStarting", ORDERS, "1"),
                first_navigate("NavigationCompleted", "1"),
                first_navigate("NavigationStarting", REPORTS, "1"),
                first_navigate("NavigationCompleted", "0", "12"),  # CANNOT_CONNECT
                first_navigate("NavigationStarting", OTHER_PAGE, "1"),
                first_navigate("BrowserCrash", "failed-first")],
        done=call("ICoreWebView2::Navigate", ORDERS),
        in_order=[r"^NavigationCompleted id 2 success 0 status 12$",
                  call("NavigationStarting cancelled", "1"), r"^raise NavigationCompleted$",
                  r"^NavigationCompleted id 3 success 0 status 14$",
                  r"^NavigationCompleted handled$", r"^raise BrowserCrash$",
                  call("ICoreWebView2::Navigate", ORDERS)],
        never=[r"^ICoreWebView2::Navigate (https://evil|" + re.escape(REPORTS) + ")"])


DECK = START_URL + "deck"


def place_after_browser_crash(source_readable=True):
    """A single-page application's own moves: the user went from the deck to slide 20 through
    pushState, then to its notes through a fragment; neither raised NavigationStarting. A browser
    crash brings the user back to the notes, not to the last completed load. An address the
    navigation rule refuses, reported by HistoryChanged, is no place. A web view whose Source
    cannot be read comes back to the last completed load."""
    place = DECK + "/20#notes" if source_readable else DECK
    return Case(
        script=[*([] if source_readable else ["refuse ICoreWebView2::get_Source 0x80004005"]),
                first_navigate("NavigationStarting", DECK, "1"),
                first_navigate("SourceChanged", DECK, "1"),
                first_navigate("HistoryChanged", DECK),
                first_navigate("NavigationCompleted", "1"),
                first_navigate("SourceChanged", DECK + "/20", "0"),
                first_navigate("HistoryChanged", DECK + "/20"),
                first_navigate("SourceChanged", DECK + "/20#notes", "0"),
                first_navigate("HistoryChanged", DECK + "/20#notes"),
                first_navigate("HistoryChanged", "about:blank"),
                first_navigate("BrowserCrash", "failed-first")],
        done=r"^ICoreWebView2::Navigate " + re.escape(DECK),
        in_order=[r"^SourceChanged new document 1 handled$",
                  r"^SourceChanged new document 0 handled$", r"^HistoryChanged handled$",
                  r"^raise BrowserCrash$", call("ICoreWebView2::Navigate", place)],
        counts={r"^ICoreWebView2::get_Source$": 6 if source_readable else 0,
                r"^ICoreWebView2::get_Source refused: ": 0 if source_readable else 6},
        alive=RECOVERED)


def download_navigation_then_crash(completion_first):
    """On slide 3 (a fragment), the user opens the deck's file, which the engine turns into a
    download: DownloadStarting and a completion with IsSuccess 0 and CONNECTION_ABORTED (9), in
    the order one source or the other reports. The file is saved silently, no question is asked,
    and a browser crash later still brings the user back to slide 3."""
    pdf = START_URL + "files/deck.pdf"
    download = first_navigate("DownloadStarting", pdf, DOWNLOAD_PATH)
    completion = first_navigate("NavigationCompleted", "0", "9")
    reports = [r"^NavigationCompleted id 2 success 0 status 9$",
               call("DownloadStarting cancel 0 handled 1 path", DOWNLOAD_PATH)]
    return Case(
        script=[first_navigate("NavigationStarting", DECK, "1"),
                first_navigate("NavigationCompleted", "1"),
                first_navigate("SourceChanged", DECK + "#slide-3", "0"),
                first_navigate("NavigationStarting", pdf, "1"),
                *([completion, download] if completion_first else [download, completion]),
                first_navigate("BrowserCrash", "failed-first")],
        done=r"^ICoreWebView2::Navigate " + re.escape(START_URL),
        done_count=2,
        in_order=[*(reports if completion_first else reports[::-1]), r"^raise BrowserCrash$",
                  call("ICoreWebView2::Navigate", DECK + "#slide-3")],
        never=[r"^ICoreWebView2::Navigate " + re.escape(pdf), r"put_Cancel 1"],
        alive=RECOVERED)


def overlapping_navigations():
    """Navigations overlap: the reports page (1) replaced by the orders page (2) before it
    completes, then a navigation the program cancels (3). The completions of 3 (cancelled) and 1
    (replaced) arrive before that of 2: the page a browser crash restores is still the orders page."""
    return Case(
        script=[first_navigate("NavigationStarting", REPORTS, "1"),
                first_navigate("NavigationStarting", ORDERS, "1"),
                first_navigate("NavigationStarting", OTHER_PAGE, "1"),
                first_navigate("NavigationCompleted", "0", "9", "1"),  # CONNECTION_ABORTED
                first_navigate("NavigationCompleted", "1", "0", "2"),
                first_navigate("BrowserCrash", "failed-first")],
        done=r"^ICoreWebView2::Navigate " + re.escape(START_URL) + "(orders|reports)?$",
        done_count=2,
        in_order=[r"^NavigationCompleted id 3 success 0 status 14$",
                  r"^NavigationCompleted id 1 success 0 status 9$",
                  r"^NavigationCompleted id 2 success 1 status 0$", r"^raise BrowserCrash$",
                  call("ICoreWebView2::Navigate", ORDERS)],
        never=[r"^ICoreWebView2::Navigate (https://evil|" + re.escape(REPORTS) + ")"])


# Addresses the page navigates to by itself; the double's script holds neither white space nor "#".
CONTENT_NAVIGATIONS = ["data:text/html,<b>hi</b>", "javascript:alert(1)"]


def content_navigation(reading):
    """A top-level data: or javascript: navigation of the page, with NavigationStarting (the
    program cancels it) or without (nothing of the program runs, the page completes there): either
    way the program goes on, and a browser crash restores the last page it allowed."""
    return Case(
        script=[f"content-navigation {reading}",
                first_navigate("NavigationStarting", ORDERS, "1"),
                first_navigate("NavigationCompleted", "1"),
                *[first_navigate("ContentNavigation", uri) for uri in CONTENT_NAVIGATIONS],
                first_navigate("BrowserCrash", "failed-first")],
        done=call("ICoreWebView2::Navigate", ORDERS),
        in_order=[r"^raise BrowserCrash$", call("ICoreWebView2::Navigate", ORDERS)],
        counts={r"^ContentNavigation (data|javascript):": len(CONTENT_NAVIGATIONS)},
        never=[r"^ICoreWebView2::Navigate (data|javascript):", r"^ContentNavigation .* navigated$"
               if reading == "fires" else r"^ContentNavigation .* cancelled$"])


def check_bounds_after_hidden(lines):
    """The web view ends with the client area's bounds, accepted: a refusal while hidden is made up
    for once the window is shown again."""
    calls = [i for i, line in enumerate(lines)
             if line.startswith("ICoreWebView2Controller::put_Bounds ")]
    if not calls:
        raise AssertionError("no put_Bounds")
    last = calls[-1]
    if lines[last].endswith(" 0 0 0 0") or (last + 1 < len(lines)
                                            and "refused while hidden" in lines[last + 1]):
        raise AssertionError(f"the last bounds were not accepted: {lines[last:last + 2]}")


def hidden_parent(reading):
    """put_Bounds and put_IsVisible while the window is minimised: accepted, or failing with one
    of three errors; the start goes on and the page is shown again at the window's size."""
    refused = reading != "accept"
    return Case(
        script=["environment-waits-for {scratch}\\release", f"hidden-parent {reading}"],
        done=r"^environment creation waits for", act=minimise_while_starting,
        counts={call("ICoreWebView2Controller::put_IsVisible", "0"): 2,
                call("ICoreWebView2Controller::put_IsVisible", "1"): 2,
                r"^ICoreWebView2Controller::put_IsVisible refused while hidden": 2 if refused else 0},
        blocks=[[r"^ICoreWebView2Controller::put_Bounds refused while hidden"]] if refused else [],
        check=check_bounds_after_hidden)


def new_window_then_close(reading):
    """A new window requested, and the window closed before the program's decision runs: the
    deferral it took is still completed (never released without Complete, never left at exit),
    whatever a released deferral would mean to the runtime."""
    return Case(
        script=[f"deferral-release {reading}",
                after_navigate("NewWindowRequested", "https://evil.example/popup", "1", "close")],
        ends_by_itself=True, exit_code=0,
        in_order=[r"^ICoreWebView2NewWindowRequestedEventArgs::GetDeferral$",
                  r"^the user closes the window$", r"^ICoreWebView2Deferral::Complete$",
                  r"^NewWindowRequested handled 1 new window none$"],
        never=[r"put_NewWindow"], counts={r"^ICoreWebView2Deferral::Complete$": 1})


def web_message_limit(reading):
    """An answer longer than a limit the runtime might have (none documented): with no limit,
    dropped, or refused with E_INVALIDARG; the program posts it once, then answers the next request
    as before."""
    long_name = 3000 * "a"  # the answer, over 4096 bytes of UTF-16, names the command
    requests = ['{"id":1,"command":"' + long_name + '"}', GREET % 2]
    expected = [{"id": 1, "ok": False, "error": f"Command {long_name} not found"},
                {"id": 2, "ok": False, "error": "Command greet not found"}]

    def check(lines):
        prefix = "ICoreWebView2::PostWebMessageAsJson {"
        answers = [json.loads(line[len(prefix) - 1:]) for line in lines if line.startswith(prefix)]
        if answers != expected:
            raise AssertionError(f"bridge answers {answers}")

    over = {"none": None, "drop": r": dropped$", "fail": r" -> E_INVALIDARG$"}[reading]
    return Case(
        script=([] if over is None else [f"web-message-limit 4096 {reading}"]) +
        [after_navigate("WebMessageReceived", SERVICE_PAGE, "string", request)
         for request in requests],
        done=r"^WebMessageReceived handled$", done_count=len(requests), check=check,
        counts={r"^ICoreWebView2::PostWebMessageAsJson over the limit":
                0 if over is None else 1},
        blocks=[] if over is None else [[r'^ICoreWebView2::PostWebMessageAsJson .*"id":1,',
                                         r"^ICoreWebView2::PostWebMessageAsJson over the limit" +
                                         over,
                                         r'^ICoreWebView2::PostWebMessageAsJson .*"id":2,']])


CASES = {
    # The environment, controller options, controller, colour, settings, drop, bridge, events,
    # focus and first navigation, in this order, and nothing the program must never call.
    "start": Case(in_order=START + settings_for(9) + AFTER_SETTINGS, never=NEVER + ["E_NOTIMPL"]),
    # A runtime whose settings stop at ICoreWebView2Settings4: the newer ones are skipped quietly
    # and the start goes on.
    "older_settings": Case(script=["settings-version 4"],
                           in_order=START + settings_for(4) + AFTER_SETTINGS,
                           never=skipped_settings(4)),
    # Each navigation of the verdicts table allowed or cancelled as the table says.
    "navigations": Case(script=[after_navigate("NavigationStarting", uri, "0")
                                for uri, _ in NAVIGATIONS],
                        done=r"^NavigationStarting cancelled", done_count=len(NAVIGATIONS),
                        check=lambda lines: check_navigations(lines)),
    # The page's close request is ignored.
    "close_request": Case(script=[after_navigate("WindowCloseRequested")],
                          done=r"^raise WindowCloseRequested", never=[r"::Close$"]),
    # Bridge requests refused with the exact texts whatever the page's origin, malformed messages
    # dropped or refused, and the program still answering after them.
    "bridge": Case(
        script=[after_navigate("WebMessageReceived", source, kind, message)
                for source, kind, message, _ in BRIDGE_MESSAGES],
        done=r"^WebMessageReceived handled$", done_count=len(BRIDGE_MESSAGES),
        never=[r"PostWebMessageAsString"], check=check_bridge_answers),
    # Every new window refused after the deferral (with an address, without, with one the parser
    # rejects), nothing navigated; a download saved silently under the proposed path, left as is.
    "new_windows_and_download": Case(
        script=[
            after_navigate("NewWindowRequested", "https://evil.example/popup", "1"),
            after_navigate("NewWindowRequested"),
            after_navigate("NewWindowRequested", f"https://{SERVICE_HOST}:99999/", "0"),
            after_navigate("DownloadStarting", START_URL + "files/report",
                           DOWNLOAD_PATH),
        ],
        # The requests, the decisions taken later on the loop and the download interleave as
        # their messages arrive; each sequence keeps its own order.
        blocks=[
            3 * [
                r"^raise NewWindowRequested$",
                r"^ICoreWebView2NewWindowRequestedEventArgs::get_Uri",
                r"^ICoreWebView2NewWindowRequestedEventArgs::GetDeferral",
            ],
            3 * [
                r"^ICoreWebView2NewWindowRequestedEventArgs::put_Handled 1$",
                r"^ICoreWebView2Deferral::Complete$",
                r"^NewWindowRequested handled 1 new window none$",
            ],
            [
                r"^raise DownloadStarting$",
                r"^ICoreWebView2DownloadOperation::get_Uri",
                r"^ICoreWebView2DownloadStartingEventArgs::get_ResultFilePath",
                call("ICoreWebView2DownloadStartingEventArgs::put_Handled", "1"),
                call("DownloadStarting cancel 0 handled 1 path", DOWNLOAD_PATH),
            ],
        ],
        # The proposed path is kept as the engine wrote it, not read back and rewritten.
        never=[r"put_NewWindow", r"NewWindowRequested handled 0", r"put_Cancel 1",
               r"put_ResultFilePath"],
        counts={r"^ICoreWebView2::Navigate ": 1, r"Deferral::Complete": 3,
                r"^NewWindowRequested handled": 3},
        done=r"^(NewWindowRequested handled|DownloadStarting cancel)", done_count=4),
    # The web view follows a resize and a minimise.
    "resize": Case(act=resize_and_minimise),
    # A certificate error answered with the cancel action (1; 0 would accept the certificate), and
    # a frame's launch of another scheme cancelled; a runtime without either event still starts.
    "certificate_error_and_external_launch": Case(
        script=[after_navigate("ServerCertificateErrorDetected", START_URL),
                after_navigate("LaunchingExternalUriScheme", "mailto:someone@example.com",
                               "https://frame.example")],
        blocks=[[call("ICoreWebView2ServerCertificateErrorDetectedEventArgs::put_Action", "1"),
                 call("ServerCertificateErrorDetected action", "1")],
                [call("ICoreWebView2LaunchingExternalUriSchemeEventArgs::put_Cancel", "1"),
                 call("LaunchingExternalUriScheme cancelled", "1")]],
        never=[r"put_Action [02]", r"put_Cancel 0"],
        done=r"^(ServerCertificateErrorDetected action|LaunchingExternalUriScheme cancelled)",
        done_count=2),
    # A drag inside the page reaches the engine's own drop target, which stays; one from outside
    # is refused by the engine (AllowExternalDrop FALSE), not by a target of ours.
    "drag_drop_with_controller4": Case(
        script=[after_navigate("DragInside"), after_navigate("DragFromOutside")],
        done=r"^Drag(Inside|FromOutside) ", done_count=2,
        in_order=[call("ICoreWebView2Controller4::put_AllowExternalDrop", "0"),
                  r"^page drop target: the page received a drop$", r"^DragInside dropped ",
                  r"^DragFromOutside refused "],
        counts={r"^page drop target: the page received a drop$": 1}),
    # A runtime without Controller4 cannot refuse outside drops itself: the program's own target
    # replaces the engine's and refuses both.
    "drag_drop_without_controller4": Case(
        script=["controller-version 3", after_navigate("DragInside"),
                after_navigate("DragFromOutside")],
        done=r"^Drag(Inside|FromOutside) ", done_count=2,
        in_order=[call("ICoreWebView2Controller2::put_DefaultBackgroundColor",
                       "A 255 R 243 G 245 B 248"),
                  r"^DragInside refused ", r"^DragFromOutside refused "],
        never=[r"AllowExternalDrop", r"the page received a drop"]),
    # Without ControllerOptions3 the engine's page starts white and takes the colour once the
    # controller exists (Controller2), as before.
    "controller_options_without_background": Case(
        script=["controller-options-version 2"],
        in_order=[r"^ICoreWebView2Environment10::CreateCoreWebView2ControllerWithOptions .* "
                  r"background " + re.escape(WHITE) + "$",
                  call("ICoreWebView2Controller2::put_DefaultBackgroundColor", BACKGROUND),
                  call("ICoreWebView2::Navigate", START_URL)],
        never=[r"ICoreWebView2ControllerOptions3"]),
    # A web view without ICoreWebView2_14 and _18 starts without those events.
    "older_web_view": Case(script=["web-view-version 13"],
                           in_order=[call("ICoreWebView2::Navigate", START_URL)],
                           never=[r"add_ServerCertificateErrorDetected",
                                  r"add_LaunchingExternalUriScheme"]),
    # DLLs loaded by name come from the system folder only: one on PATH is not found
    # (ERROR_MOD_NOT_FOUND), while the runtime's own client DLL, by its full path, loads.
    "dll_search": Case(script=[f"load-by-name {PLANTED_DLL}"], prepare=plant_dll_on_path,
                       in_order=[call(f"LoadLibraryW {PLANTED_DLL} -> error", "126"),
                                 call("ICoreWebView2::Navigate", START_URL)]),
    # Closed while the environment is being created: the window goes at once, nothing more is
    # created, the process ends with 0.
    "close_during_creation": Case(
        script=["environment-waits-for {scratch}\\never"], done=r"^environment creation waits for",
        act=close_at_once, closed_by_act=True,
        never=[r"CreateCoreWebView2ControllerWithOptions", r"::Navigate"]),
    # Closed while the controller is being created: the runtime aborts the creation inside
    # DestroyWindow of its parent; nothing is left behind and the process ends with 0.
    "parent_destroyed_during_creation": Case(
        script=["controller-waits-for {scratch}\\never"], done=r"^controller creation waits for",
        act=close_at_once, closed_by_act=True,
        in_order=[r"^controller creation completes with E_ABORT inside DestroyWindow"],
        never=[r"^controller creation completes$", r"::Navigate", r"put_Bounds"]),
    # Minimised while the environment is being created: the page hidden, then shown on restore.
    "minimise_during_creation": Case(
        script=["environment-waits-for {scratch}\\release"], done=r"^environment creation waits for",
        act=minimise_while_starting,
        counts={call("ICoreWebView2Controller::put_IsVisible", "0"): 2,
                call("ICoreWebView2Controller::put_IsVisible", "1"): 2}),
    # The browser process killed mid-run: the old controller closed, a new environment and
    # controller created the start's way, and the page the user was on loaded again; the two
    # events in either order, or BrowserProcessExited never coming (the bounded wait).
    "browser_crash": browser_crash("failed-first"),
    "browser_crash_exited_first": browser_crash("exited-first"),
    "browser_crash_without_exit_event": browser_crash("failed-only"),
    # The old browser still holds the data folder after the wait: each recreation refused with
    # ERROR_BUSY is tried again (two short pauses, then once a second), never counted as a browser
    # failure, one at a time, the window saying what it waits for; once the folder is free the page
    # comes back. 9 s is a held time seen in the field.
    "browser_crash_folder_held": folder_held_after_crash(3000),
    "browser_crash_folder_held_long": folder_held_after_crash(9000),
    # This crash's own hold (4 s, past the program's 2 s wait) instead of the script's 60 s: the
    # program recovers.
    "browser_crash_own_hold": Case(
        script=["folder-held-ms 60000", first_navigate("BrowserCrash", "failed-only", "4000")],
        done=r"^controller creation completes$", done_count=2,
        in_order=[r"^raise BrowserCrash$",
                  r"^controller creation completes with 0x800700AA \(user data folder held\)$",
                  r"^controller creation completes$", call("ICoreWebView2::Navigate", START_URL)],
        alive=RECOVERED),
    "chain_into_closed_web_view": chain_into_closed_web_view(),
    "scripted_rounds": scripted_rounds(),
    # Held past the 30 s that creation waits: the program's own message says what holds the data
    # and what helps, not the runtime sentence nor "three failures"; every wait ends in a creation
    # from a new environment.
    "start_folder_held_past_limit": folder_held_past_limit(after_crash=False),
    # Run from Program Files (x86): the runtime's refusal is for ever, told at once in the
    # program's own words; also when it comes with another question of the program's open.
    "program_files_x86": program_files_x86(after_certificate_question=False),
    "program_files_x86_while_asked": program_files_x86(after_certificate_question=True),
    "browser_crash_folder_held_past_limit": folder_held_past_limit(after_crash=True),
    # A quick restart: the previous instance's engine still holds the data folder for 8 s; the
    # start waits with the window shown and saying so, and the page comes within about a second
    # of the folder being free (pauses that doubled gave it at 15.75 s).
    "start_folder_held": Case(
        script=["folder-held-at-start-ms 8000"], done=HELD, act=folder_freed_page_follows(8000),
        check=one_creation_at_a_time),
    # The main frame's renderer ended: Reload. A hang reported twice in a row (other kinds between
    # break the run) is put to the user, never reloaded by itself; closed with the question open.
    # Other kinds, known or not: nothing but a warning.
    "renderer_exit": Case(script=[first_navigate("ProcessFailed", "1")],
                          done=r"^ICoreWebView2::Reload$", counts={r"^ICoreWebView2::Reload$": 1}),
    "hang": Case(
        script=[first_navigate("ProcessFailed", kind) for kind in ["2", "6", "42", "2", "2"]],
        done=PROBE,
        counts={r"^ICoreWebView2::Reload$": 0, PROBE: 1,
                r"^CreateWebViewEnvironmentWithOptionsInternal ": 1}),
    # A hang is the user's call: the second report in a row asks, in one dialog owned by the
    # window; only "reload" reloads; the page answering again closes the dialog by itself; and the
    # window closed meanwhile still ends the program with 0.
    "hang_reload_chosen": Case(
        script=[first_navigate("NavigationStarting", ORDERS, "1"),
                first_navigate("NavigationCompleted", "1")]
        + [first_navigate("ProcessFailed", "2")] * 3,
        done=PROBE, act=reload_chosen, alive=RECOVERED,
        counts={r"^ICoreWebView2::Reload$": 0, r"^CreateWebViewEnvironmentWithOptionsInternal ": 2,
                r"^raise BrowserCrash$": 0}),
    "hang_wait_chosen": hang(wait_chosen),
    "hang_page_answers": hang(page_answers,
                              more_script=["after ICoreWebView2::ExecuteScript delay 1500",
                                           "after ICoreWebView2::ExecuteScript raise PageResponds"]),
    "hang_window_closed": hang(window_closed_while_asked, closed_by_act=True),
    # A certificate error on the service's own page, in the runtime's documented order and in the
    # other: explained once, "retry" loads the page.
    "certificate_error_retry": certificate_error_retry(completion_first=True),
    "certificate_error_retry_reported_first": certificate_error_retry(completion_first=False),
    # The user's place in a single-page application (pushState, then a fragment: SourceChanged
    # and HistoryChanged) survives a browser crash, the last completed load where the web view's
    # Source cannot be read; so it does a navigation that became a download, its DownloadStarting
    # and CONNECTION_ABORTED completion in either order.
    "place_after_browser_crash": place_after_browser_crash(),
    "place_without_source": place_after_browser_crash(source_readable=False),
    "download_navigation_then_crash": download_navigation_then_crash(completion_first=False),
    "download_navigation_completed_first": download_navigation_then_crash(completion_first=True),
    # Alt+Space while the page has the focus opens the window menu; every other key stays the
    # engine's.
    "accelerator_keys": accelerator_keys(),
    # Three browser failures within a minute: the start-up failure report, then the failed
    # start's exit code.
    "three_browser_failures": Case(
        script=["after ICoreWebView2::Navigate raise BrowserCrash failed-first"], ends_by_itself=True,
        report=FAILURE_PREFIX + "webview error: the web engine's browser process failed three "
                                "times within a minute",
        counts={r"^CreateWebViewEnvironmentWithOptionsInternal ": 3, r"^raise BrowserCrash$": 3}),
    # A navigation the program cancels completes with IsSuccess 0 (OPERATION_CANCELED), a failed
    # one too; neither becomes the page a browser crash restores.
    "cancelled_navigation_then_crash": cancelled_navigation_then_crash(),
    # Overlapping navigations: only the completion of the last one allowed commits its page.
    "overlapping_navigations": overlapping_navigations(),
    # Where the runtime's behaviour is not documented, one case per reading, the same assertions.
    "content_navigation_fires": content_navigation("fires"),
    "content_navigation_silent": content_navigation("silent"),
    "hidden_parent_accepted": hidden_parent("accept"),
    "hidden_parent_e_fail": hidden_parent("0x80004005"),
    "hidden_parent_e_invalidarg": hidden_parent("0x80070057"),
    "hidden_parent_closed_state": hidden_parent("0x8007139F"),
    "new_window_then_close_waits": new_window_then_close("waits"),
    "new_window_then_close_completes": new_window_then_close("completes"),
    # The double's own triggers: a chain held until a file exists, then for a time.
    "scripted_triggers": scripted_triggers(),
    "web_message_no_limit": web_message_limit("none"),
    "web_message_limit_drops": web_message_limit("drop"),
    "web_message_limit_fails": web_message_limit("fail"),
    # Failed environment or controller creation ends the process with the failed start-up code
    # after the report (the controller's after one more try from a new environment).
    "environment_fails": Case(script=["fail-environment 0x80004005"], ends_by_itself=True,
                              never=[r"CreateCoreWebView2ControllerWithOptions", r"Navigate"]),
    # Environment creation fails in either of the runtime's two ways: the call itself, or a
    # completion with no environment.
    "environment_refused_at_once": Case(
        script=["refuse-environment 0x80070002"], ends_by_itself=True,
        in_order=[r"^environment creation refused at once with 0x80070002"],
        never=[r"CreateCoreWebView2ControllerOptions", r"Navigate"]),
    "environment_without_object": Case(
        script=["environment-without-object"], ends_by_itself=True,
        in_order=[r"^environment creation completes without an environment"],
        never=[r"CreateCoreWebView2ControllerOptions", r"Navigate"]),
    "controller_fails": Case(script=["fail-controller 0x80004005"], ends_by_itself=True,
                             in_order=[r"^controller creation completes with 0x80004005"],
                             never=[r"Navigate"], report_names="0x80004005",
                             counts={r"^controller creation completes with 0x80004005": 2,
                                     r"^CreateWebViewEnvironmentWithOptionsInternal ": 2}),
}


def read_log(path):
    return harness.double_log(path)


def check_in_order(lines, patterns):
    position = 0
    for pattern in patterns:
        regex = re.compile(pattern)
        while position < len(lines) and not regex.search(lines[position]):
            position += 1
        if position == len(lines):
            raise AssertionError(f"not found in order: {pattern}")
        position += 1


def check_never(lines, patterns):
    for pattern in patterns:
        regex = re.compile(pattern)
        found = [line for line in lines if regex.search(line)]
        if found:
            raise AssertionError(f"must not appear: {pattern}: {found[0]}")


def live_objects(lines):
    """The double's objects alive at the end of these lines, per interface."""
    alive = {}
    for line in lines:
        match = re.fullmatch(r"live (\w+) (-?\d+)", line)
        if match:
            alive[match.group(1)] = int(match.group(2))
    return alive


def check_alive(lines, expected):
    alive = live_objects(lines)
    wrong = {name: alive.get(name, 0) for name, count in expected.items()
             if alive.get(name, 0) != count}
    if wrong:
        raise AssertionError(f"objects alive {wrong}, expected {expected}")


def check_none_alive_at_exit(lines):
    """Every object of the double ended before the process let it go: none outlived its use."""
    at_exit = [line for line in lines if line.startswith("live at exit: ")]
    if at_exit != ["live at exit: none"]:
        raise AssertionError(f"at exit: {at_exit}")


def check_counts(lines, counts):
    for pattern, expected in counts.items():
        regex = re.compile(pattern)
        found = sum(1 for line in lines if regex.search(line))
        if found != expected:
            raise AssertionError(f"{pattern}: {found} lines, expected {expected}")


def check_navigations(lines):
    verdicts = [line.split()[-1] == "1" for line in lines
                if line.startswith("NavigationStarting cancelled")]
    wrong = [f"{uri}: expected {'cancelled' if cancel else 'allowed'}"
             for (uri, cancel), got in zip(NAVIGATIONS, verdicts) if got != cancel]
    if len(verdicts) != len(NAVIGATIONS) or wrong:
        raise AssertionError(f"{len(verdicts)} verdicts; wrong: {wrong}")


def failed_call_case(fatal, script):
    """One engine call failing: the start fails where the calls table says the failure is fatal,
    and goes on (the window there, the start address navigated to) where it is a warning."""
    refused = script.split()[1] if script.startswith("refuse ") else None
    seen = [rf"^{re.escape(refused)} refused: "] if refused else []
    if fatal == "1":
        return Case(script=[script], ends_by_itself=True, in_order=seen,
                    never=[call("ICoreWebView2::Navigate", START_URL)])
    if refused == "ICoreWebView2Controller::put_IsVisible":
        # Only a minimised window hides the page.
        def minimise(session, log):
            session.helper("minimise", TITLE)
            wait_for_line(log, seen[0])
            return seen, []
        return Case(script=[script], act=minimise)
    return Case(script=[script], in_order=seen + [call("ICoreWebView2::Navigate", START_URL)])


CASES.update({f"failed_call.{name}": failed_call_case(fatal, script)
              for name, fatal, script in tables.read("engine/calls.tsv")})


def run(name, runtime_folder):
    try:
        run_case(name, runtime_folder)
    finally:
        if CASES[name].installed_in is not None:
            shutil.rmtree(harness.unix_path(CASES[name].installed_in), ignore_errors=True)


def run_case(name, runtime_folder):
    case = CASES[name]
    with harness.Session() as session, contextlib.ExitStack() as stack:
        log = session.scratch / "calls.log"
        script = session.scratch / "script.txt"
        lines = [line.replace("{scratch}", windows_path(session.scratch)) for line in case.script]
        script.write_text("\n".join(lines) + "\n", encoding="utf-8")
        session.env.update({
            "LARKOMIR_WEBVIEW2_DOUBLE_LOG": windows_path(log),
            "LARKOMIR_WEBVIEW2_DOUBLE_SCRIPT": windows_path(script),
        })
        session.env["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = runtime_folder
        if case.prepare is not None:
            case.prepare(session, runtime_folder)
        if case.installed_in is not None:
            installed = install_program(case.installed_in)
            program = harness.Program(session, harness.HELPER, ("as-invoker", installed))
            session.programs.append(program)
        else:
            program = session.start(PROGRAM, stderr=stack.enter_context(
                open(session.scratch / "stderr.txt", "wb")))
        if case.ends_by_itself:
            # A window the user saw never vanishes without a word.
            if case.told is not None:
                case.told(session, log)
            elif case.report is not None or case.exit_code != 0:
                try:
                    box = session.helper("message-box", TITLE, int(harness.DEADLINE_S * 1000))
                except AssertionError:
                    # What the user would see instead, and what the engine was asked.
                    state = "still" if program.running() else f"no longer ({program.wait()})"
                    print(f"no message box; the program is {state} running")
                    try:
                        print(f"main windows: {session.helper('count-windows', TITLE)['count']}")
                    except AssertionError as error:
                        print(f"main windows not counted: {error}")
                    print("\n".join(read_log(log)))
                    errors = session.scratch / "stderr.txt"
                    if errors.exists():
                        print(errors.read_text(encoding="utf-8", errors="replace"))
                    raise
                text = box["text"]
                if case.report is not None and text != case.report:
                    raise AssertionError(f"report {text!r}, expected {case.report!r}")
                if (not text.startswith(FAILURE_PREFIX) or len(text) == len(FAILURE_PREFIX)
                        or case.report_names not in text[len(FAILURE_PREFIX):]):
                    raise AssertionError(f"report {text!r}, expected the failure report naming "
                                         f"{case.report_names!r}")
            code = program.wait()
            if code != case.exit_code:
                raise AssertionError(f"the process ended by itself with {code}, expected "
                                     f"{case.exit_code}")
        else:
            done = re.compile(case.done)
            try:
                harness.wait_until(
                    lambda: sum(1 for line in read_log(log) if done.search(line)) >= case.done_count
                    or not program.running(), f"{case.done} in the call log")
            except AssertionError:
                print("\n".join(read_log(log)))
                raise
            time.sleep(0.5)  # let anything the last event set off reach the log
            if not program.running():
                raise AssertionError("the program ended on its own")
            if session.helper("count-windows", TITLE)["count"] != 1:
                raise AssertionError("the main window is not there")
        in_order, never = list(case.in_order), list(case.never)
        if case.act is not None:
            more_in_order, more_never = case.act(session, log)
            in_order += more_in_order
            never += more_never
        lines = read_log(log)
        if os.environ.get("LARKOMIR_SHOW_CALL_LOG"):
            print("\n".join(lines))
        try:
            for sequence in [in_order, *case.blocks]:
                check_in_order(lines, sequence)
            check_never(lines, never)
            check_counts(lines, case.counts)
            check_alive(lines, case.alive)
            if case.check is not None:
                case.check(lines)
        except AssertionError:
            print("\n".join(lines))
            raise
        if case.closed_by_act:
            code = program.wait()
            if code != 0:
                raise AssertionError(f"closing the window ended the process with {code}")
        elif not case.ends_by_itself:
            session.helper("close", TITLE)
            code = program.wait()
            if code != 0:
                raise AssertionError(f"closing the window ended the process with {code}")
        lines = read_log(log)
        try:
            check_never(lines, ALWAYS_NEVER)
            check_none_alive_at_exit(lines)
        except AssertionError:
            print("\n".join(lines))
            raise
    print(f"{name}: passed")


if __name__ == "__main__":
    run(sys.argv[1], sys.argv[2])
