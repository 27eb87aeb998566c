"""The designer under load on loopback: 8 clients, 400 requests in all, each answer
checked against the command line; the server's resident memory after the run stays
within 10 % of what it was after the first 50 requests. PLATE_PROGRAM names the program;
PLATE_MEMORY_CHECK=0 leaves the memory out (a sanitizer's quarantine only grows)."""

import http.client
import os
import threading
import time
import unittest

from plate_server import FORMATS, Server, command_line_file, query_of, scratch_folder

CLIENTS = 8
REQUESTS = 400
WARM_UP = 50
GROWTH_MAX = 0.10
TIME_LIMIT_S = 240

SITES = [
    [("latitude", "51.5"), ("longitude", "0.12W"), ("zone", "0"), ("dst", "both")],
    [("latitude", "33.87S"), ("longitude", "151.21E"), ("zone", "+10"), ("shape", "circle"),
     ("lines", "quarter")],
    [("latitude", "64.14N"), ("longitude", "21.94W"), ("numerals", "roman"), ("grid", "15"),
     ("dpi", "120"), ("nodus-height", "20"), ("date-lines", "zodiac")],
]


def expected_answers(folder):
    """(path, status, body) for every case the clients cycle through."""
    cases = []
    for options in SITES:
        for extension in FORMATS:
            status, stderr, data = command_line_file(options, extension, folder)
            assert status == 0, stderr
            cases.append((f"/plate.{extension}?{query_of(options)}", 200, data))
    refused = [("latitude", "91"), ("longitude", "0")]
    status, stderr, _ = command_line_file(refused, "png", folder)
    assert status == 2, stderr
    message = stderr.removeprefix("umbrastellacorn-plate: ").encode()
    cases.append((f"/plate.png?{query_of(refused)}", 400, message))
    cases.append(("/no-such-page", 404, None))
    return cases


class LoadTest(unittest.TestCase):
    def run_requests(self, server, cases, first, count):
        """Requests first .. first + count - 1 over CLIENTS connections; returns the
        failures and the seconds taken."""
        failures, lock = [], threading.Lock()
        numbers = iter(range(first, first + count))

        def client():
            connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=60)
            try:
                while True:
                    with lock:
                        number = next(numbers, None)
                    if number is None:
                        return
                    path, status, body = cases[number % len(cases)]
                    connection.request("GET", path)
                    answer = connection.getresponse()
                    data = answer.read()
                    if answer.status != status or (body is not None and data != body):
                        with lock:
                            failures.append(f"request {number} {path}: {answer.status}, "
                                            f"{len(data)} bytes")
            except Exception as error:  # a refused or dropped connection is a failure too
                with lock:
                    failures.append(f"client: {error!r}")
            finally:
                connection.close()

        start = time.monotonic()
        threads = [threading.Thread(target=client) for _ in range(CLIENTS)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join(TIME_LIMIT_S)
        self.assertFalse(any(t.is_alive() for t in threads), f"over {TIME_LIMIT_S} s")
        return failures, time.monotonic() - start

    def test_400_requests_from_8_clients_all_answered_right_in_bounded_memory(self):
        with scratch_folder() as folder:
            cases = expected_answers(folder)
        with Server() as server:
            failures, _ = self.run_requests(server, cases, 0, WARM_UP)
            warm_kib = server.resident_kib()
            more, seconds = self.run_requests(server, cases, WARM_UP, REQUESTS - WARM_UP)
            failures += more
            final_kib = server.resident_kib()
            print(f"\nload: {REQUESTS - WARM_UP} requests in {seconds:.2f} s "
                  f"({(REQUESTS - WARM_UP) / seconds:.0f}/s); resident {warm_kib} KiB after "
                  f"{WARM_UP}, {final_kib} KiB after {REQUESTS}")
            self.assertEqual(failures, [])
            if os.environ.get("PLATE_MEMORY_CHECK", "1") != "0":
                self.assertLessEqual(final_kib, warm_kib * (1 + GROWTH_MAX))
            self.assertEqual(server.stop(), 0)


if __name__ == "__main__":
    unittest.main()
