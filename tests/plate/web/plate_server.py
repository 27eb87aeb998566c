"""What the designer's tests share: the program under test, a server of it on a free
loopback port, the files that the command line writes for the same options, and the
catalogs of its words."""

import gettext
import os
import re
import signal
import subprocess
import tempfile
import urllib.error
import urllib.parse
import urllib.request

PROGRAM = os.environ.get("PLATE_PROGRAM", "")
# The program speaks English whatever the developer's own language, unless a test asks.
ENGLISH = {**{name: value for name, value in os.environ.items()
              if name not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")}, "LANG": "C.UTF-8"}
FORMATS = ("svg", "pdf", "png", "json", "dxf")
CONTENT_TYPES = {"svg": "image/svg+xml", "pdf": "application/pdf", "png": "image/png",
                 "json": "application/json", "dxf": "image/vnd.dxf"}
ADDRESS_LINE = re.compile(r"^Dial designer at (http://127\.0\.0\.1:(\d+)/) \(Ctrl-C to stop\)$")


def query_of(options):
    """The query of a list of (long option, text) pairs, "" for a bare flag."""
    return urllib.parse.urlencode(options, quote_via=urllib.parse.quote)


def command_line_file(options, extension, folder):
    """Runs the command line with the options; returns (status, its stderr, the file's
    bytes or None)."""
    path = os.path.join(folder, "plate." + extension)
    if os.path.exists(path):
        os.remove(path)
    words = [f"--{name}={text}" if text else f"--{name}" for name, text in options]
    run = subprocess.run([PROGRAM, *words, "-o", path], capture_output=True, timeout=60,
                         env=ENGLISH)
    data = None
    if os.path.exists(path):
        with open(path, "rb") as written:
            data = written.read()
    return run.returncode, run.stderr.decode(), data


class Server:
    """umbrastellacorn-plate --serve --port 0, started and stopped by a with block."""

    def __init__(self, *extra):
        self.extra = extra

    def __enter__(self):
        self.process = subprocess.Popen([PROGRAM, "--serve", "--port", "0", *self.extra],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True, env=ENGLISH)
        self.line = self.process.stdout.readline().rstrip("\n")
        match = ADDRESS_LINE.match(self.line)
        if not match:
            self.process.kill()
            raise AssertionError(f"the server printed {self.line!r}, "
                                 f"stderr {self.process.stderr.read()!r}")
        self.url, self.port = match.group(1), int(match.group(2))
        return self

    def stop(self, sig=signal.SIGTERM):
        """Sends sig and returns the exit status."""
        if self.process.poll() is None:
            self.process.send_signal(sig)
        return self.process.wait(timeout=20)

    def __exit__(self, *failure):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()
        self.process.stderr.close()

    def get(self, path, method="GET", data=None, timeout=60, headers=None):
        """(status, headers, body) of one request."""
        request = urllib.request.Request(self.url.rstrip("/") + path, method=method, data=data,
                                         headers=headers or {})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as answer:
                return answer.status, answer.headers, answer.read()
        except urllib.error.HTTPError as error:
            with error:
                return error.code, error.headers, error.read()

    def resident_kib(self):
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise AssertionError("no VmRSS for the server")


def catalog(language):
    """The program's catalog of a language as the build compiled it (PLATE_LOCALE_DIR)."""
    return gettext.translation("umbrastellacorn-plate", os.environ["PLATE_LOCALE_DIR"],
                               languages=[language])


def scratch_folder():
    return tempfile.TemporaryDirectory(prefix="plate-web-")
