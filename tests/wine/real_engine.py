"""A real engine for the runtime double's engine mode: Debian's headless Chromium, started for one
test with its own profile (kept when the browser is started again after a kill), and the test site
served over HTTPS on 127.0.0.1 under the service's own host name, with a throw-away certificate
that only this browser is told to trust (or, on demand, another one that it does not trust).

    with real_engine.TestSite(site_folder, scratch) as site, \\
            real_engine.Browser(scratch, site) as browser:
        browser.publish(endpoint_file)   # what LARKOMIR_WEBVIEW2_DOUBLE_ENGINE names
        site.run("document.querySelector('a').click()")

Pages of the site load /driver.js, which asks the site for steps (JavaScript) and posts back what
each returns, so a test acts inside whatever page is showing; the site records every request it
receives (host and path) and every page instance that asks for steps.
"""

import base64
import hashlib
import http.server
import json
import os
import queue
import signal
import ssl
import subprocess
import threading
import time
import urllib.parse
from pathlib import Path

import harness
from tables import SERVICE_HOST

CHROMIUM = "/usr/bin/chromium-headless-shell"
OTHER_HOST = "other.example"  # an origin of the test's own, served by the same site
STEP_POLL_S = 10.0
BROWSER_LANGUAGE = "fr-FR"
# What the site serves each kind of file as: a page's styles, images, data and WebAssembly load
# only with their real types.
CONTENT_TYPES = {".html": "text/html", ".js": "text/javascript", ".css": "text/css",
                 ".json": "application/json", ".svg": "image/svg+xml", ".png": "image/png",
                 ".wasm": "application/wasm", ".txt": "text/plain"}


def make_certificate(folder, name="site"):
    """A self-signed certificate for the site's hosts; its SPKI hash, as Chromium's
    --ignore-certificate-errors-spki-list takes it."""
    key, cert = folder / f"{name}-key.pem", folder / f"{name}-cert.pem"
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
         "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", f"/CN={SERVICE_HOST}",
         "-addext", f"subjectAltName=DNS:{SERVICE_HOST},DNS:{OTHER_HOST}"],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    public_key = subprocess.run(["openssl", "x509", "-in", cert, "-pubkey", "-noout"],
                                check=True, capture_output=True).stdout
    der = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "der"], input=public_key,
                         check=True, capture_output=True).stdout
    return key, cert, base64.b64encode(hashlib.sha256(der).digest()).decode()


class TestSite:
    def __init__(self, root, scratch):
        self.root = Path(root)
        key, cert, self.spki = make_certificate(scratch)
        untrusted_key, untrusted_cert, _ = make_certificate(scratch, "untrusted")
        self.trusted = True  # which certificate the next connection gets
        self.requests = []  # (host, path), in arrival order
        self.submitted = []  # the fields of each form posted to /submitted
        self.pages = []  # page instances, in the order they first asked for a step: (id, url)
        self.steps = queue.Queue()  # (number, page instance, javascript)
        self.step_count = 0
        self.results = queue.Queue()
        self.lock = threading.Condition()
        site = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                site.handle(self, "GET")

            def do_POST(self):
                site.handle(self, "POST")

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        def context_of(chain, chain_key):
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(chain, chain_key)
            # No session resumption: every connection shows the certificate chosen for it.
            context.options |= ssl.OP_NO_TICKET
            context.num_tickets = 0
            return context
        context = context_of(cert, key)
        untrusted = context_of(untrusted_cert, untrusted_key)

        def choose_certificate(connection, server_name, initial):
            if not site.trusted:
                connection.context = untrusted
        context.sni_callback = choose_certificate
        self.server.socket = context.wrap_socket(self.server.socket, server_side=True,
                                                 do_handshake_on_connect=False)
        self.port = self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.server.shutdown()
        self.server.server_close()
        return False

    # What the test does -------------------------------------------------------------------------

    def current_page(self):
        with self.lock:
            return self.pages[-1] if self.pages else None

    def wait_for_page(self, what, condition):
        """The newest page instance once `condition(url)` holds for it."""
        def found():
            page = self.current_page()
            return page if page is not None and condition(page[1]) else None
        return harness.wait_until(found, what)

    def run(self, javascript, page=None):
        """Runs the step in the current page (or the one given) and returns what it returned (a
        promise is awaited), or fails with the page's error."""
        step = self.start_step(javascript, page)
        deadline = time.monotonic() + harness.DEADLINE_S
        while True:
            try:
                outcome = self.results.get(timeout=max(0.0, deadline - time.monotonic()))
            except queue.Empty:
                raise AssertionError(f"no answer from the page to: {javascript}") from None
            if outcome.get("step") == step:
                break
        if "error" in outcome:
            raise AssertionError(f"the page failed {javascript}: {outcome['error']}")
        return outcome.get("value")

    def start_step(self, javascript, page=None):
        """Hands the step to the current page (or the one given) without waiting for what it
        returns (it may leave the page); the step's number."""
        with self.lock:
            self.step_count += 1
            self.steps.put((self.step_count, (page or self.pages[-1])[0], javascript))
            self.lock.notify_all()
            return self.step_count

    def requested(self, host, path):
        with self.lock:
            return (host, path) in self.requests

    # Serving --------------------------------------------------------------------------------------

    def handle(self, request, method):
        host = (request.headers.get("Host") or "").split(":")[0]
        url = urllib.parse.urlsplit(request.path)
        query = urllib.parse.parse_qs(url.query)
        with self.lock:
            self.requests.append((host, request.path))
        if url.path == "/step":
            self.serve_step(request, query["page"][0], query["url"][0])
        elif url.path == "/result" and method == "POST":
            body = request.rfile.read(int(request.headers.get("Content-Length", 0)))
            self.results.put(json.loads(body))
            self.reply(request, 204)
        elif url.path == "/redirect":
            self.reply(request, 302, headers={"Location": query["to"][0]})
        elif url.path == "/refresh":
            target = query["to"][0].replace('"', "&quot;")
            self.reply(request, 200, f'<!doctype html><meta http-equiv="refresh" content="0; '
                       f'url={target}"><script src="/driver.js"></script>'.encode(), "text/html")
        elif url.path == "/submitted" and method == "POST":
            body = request.rfile.read(int(request.headers.get("Content-Length", 0)))
            with self.lock:
                self.submitted.append(urllib.parse.parse_qs(body.decode("utf-8")))
            self.reply(request, 200, '<!doctype html><meta charset="utf-8"><body style="background:'
                       ' #2e7d32"><p>Отправлено</p><script src="/driver.js"></script>'.encode(),
                       "text/html")
        elif url.path.startswith("/download/"):
            name = url.path.rsplit("/", 1)[1]
            self.reply(request, 200, b"%PDF-1.4 larkomir test download\n", "application/pdf",
                       {"Content-Disposition": f'attachment; filename="{name}"'})
        else:
            file = (self.root / url.path.lstrip("/")).resolve()
            if file.is_dir():
                file = file / "index.html"
            if self.root.resolve() not in file.parents or not file.is_file():
                self.reply(request, 404, b"not found", "text/plain")
                return
            kind = CONTENT_TYPES.get(file.suffix, "application/octet-stream")
            self.reply(request, 200, file.read_bytes(), kind)

    def serve_step(self, request, page, url):
        """Long poll: the page's next step, or 204 after a while (the page asks again)."""
        with self.lock:
            if not self.pages or self.pages[-1][0] != page:
                if all(known != page for known, _ in self.pages):
                    self.pages.append((page, url))
            self.lock.notify_all()
        deadline = time.monotonic() + STEP_POLL_S
        while time.monotonic() < deadline:
            with self.lock:
                try:
                    step, target, javascript = self.steps.queue[0]
                except IndexError:
                    target = None
                if target == page:
                    self.steps.get_nowait()
                    break
                self.lock.wait(0.2)
        else:
            self.reply(request, 204)
            return
        self.reply(request, 200, javascript.encode(), "text/javascript", {"X-Step": str(step)})

    @staticmethod
    def reply(request, status, body=b"", kind="text/plain", headers=None):
        try:
            request.send_response(status)
            textual = kind.startswith("text/") or kind in ("application/json", "image/svg+xml")
            request.send_header("Content-Type", kind + ("; charset=utf-8" if textual else ""))
            request.send_header("Content-Length", str(len(body)))
            request.send_header("Cache-Control", "no-store")
            for name, value in (headers or {}).items():
                request.send_header(name, value)
            request.end_headers()
            request.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass


class Browser:
    """Chromium with its own profile and a DevTools port of its choosing (DevToolsActivePort);
    the site's hosts resolve to the site, and the site's certificate is trusted by this browser
    only. Run as root, so without the sandbox; every background connection off. Given the
    profile of a browser that was killed, it starts on that profile, as the runtime's next browser
    process uses the same user data folder."""

    count = 0

    def __init__(self, scratch, site, profile=None):
        Browser.count += 1
        self.profile = profile or scratch / f"chromium-{Browser.count}"
        self.downloads = scratch / "downloads"
        self.profile.mkdir(exist_ok=profile is not None)
        self.downloads.mkdir(exist_ok=True)
        # The killed browser's announcement would be read as this one's.
        (self.profile / "DevToolsActivePort").unlink(missing_ok=True)
        rules = f"MAP {SERVICE_HOST}:443 127.0.0.1:{site.port}, MAP {OTHER_HOST}:443 127.0.0.1:{site.port}"
        self.log = open(scratch / f"chromium-{Browser.count}.log", "wb")
        self.process = subprocess.Popen(
            [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
             "--no-first-run", "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--remote-debugging-port=0", "--remote-debugging-address=127.0.0.1",
             # A language of its own, so that the environment's reaching the page shows.
             f"--accept-lang={BROWSER_LANGUAGE}",
             f"--user-data-dir={self.profile}", f"--host-resolver-rules={rules}",
             f"--ignore-certificate-errors-spki-list={site.spki}", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log, start_new_session=True)
        active = self.profile / "DevToolsActivePort"

        def announced():
            if self.process.poll() is not None:
                raise AssertionError(f"Chromium ended with {self.process.returncode}")
            lines = active.read_text().splitlines() if active.exists() else []
            return lines if len(lines) == 2 else None

        try:
            self.port, self.browser_path = harness.wait_until(announced, "Chromium's DevTools port")
        except BaseException:
            # No caller holds this browser yet, so no one else would end it.
            self.stop()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    @staticmethod
    def unpublish(endpoint_file):
        """No browser to reach for now: the double's next controller creation waits for one."""
        endpoint_file.unlink(missing_ok=True)

    def publish(self, endpoint_file):
        """Points the double at this browser (engine_endpoint.h)."""
        text = "\n".join([self.port, self.browser_path, str(self.downloads),
                          harness.windows_path(self.downloads)]) + "\n"
        temporary = endpoint_file.with_suffix(".new")
        temporary.write_text(text, encoding="utf-8")
        os.replace(temporary, endpoint_file)

    def descendants(self):
        """Processes started by the browser: (pid, command line)."""
        children = {}
        for entry in Path("/proc").iterdir():
            if not entry.name.isdigit():
                continue
            try:
                stat = (entry / "stat").read_text()
                parent = int(stat[stat.rindex(")") + 2:].split()[1])
                command = (entry / "cmdline").read_bytes().replace(b"\0", b" ").decode()
            except (OSError, ValueError):
                continue
            children.setdefault(parent, []).append((int(entry.name), command))
        found, pending = [], [self.process.pid]
        while pending:
            for child in children.get(pending.pop(), []):
                found.append(child)
                pending.append(child[0])
        return found

    def kill_renderers(self):
        """Every renderer process of this browser ends at once, as in a crash."""
        renderers = [pid for pid, command in self.descendants() if "--type=renderer" in command]
        if not renderers:
            raise AssertionError("Chromium has no renderer process")
        for pid in renderers:
            os.kill(pid, signal.SIGKILL)

    def kill(self):
        """The browser process ends at once, as in a crash (its helpers follow it). Debian's
        command is a shell script that runs the browser as its child."""
        browsers = [pid for pid, command in self.descendants() if "--type=" not in command]
        if not browsers:
            raise AssertionError("Chromium's browser process is not running")
        for pid in browsers:
            os.kill(pid, signal.SIGKILL)
        self.process.wait()

    def stop(self):
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()
        self.log.close()
