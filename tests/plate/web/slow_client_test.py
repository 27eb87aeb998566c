"""The designer keeps serving while slow clients hold connections: 200 connections each send
a request line and then a header line every 2 s, never finishing, while 20 normal requests
come one after another. Every normal request is answered right within 1 s; the server's
threads do not grow and its resident memory grows by a bounded amount; every slow
connection is closed when its request is 10 s overdue, and those past the cap of 16 per
address at once. PLATE_PROGRAM names the program; PLATE_MEMORY_CHECK=0 leaves the memory
out (a sanitizer's quarantine only grows).

All of 127.0.0.0/8 is loopback: the slow connections come ten each from 127.0.0.2 to
127.0.0.19 (held: under the cap) and twenty from 127.0.0.20 (16 held, 4 refused); the
normal requests come from 127.0.0.1, one at a time, far under its cap."""

import http.client
import os
import selectors
import socket
import threading
import time
import unittest

from plate_server import Server, command_line_file, query_of, scratch_folder

PER_ADDRESS_MAX = 16
REQUEST_DEADLINE_S = 10
HEADER_EVERY_S = 2
NORMAL_REQUESTS = 20
ANSWER_LIMIT_S = 1.0
# The server checks its deadlines four times a second; a loaded machine may lag as well.
CLOSE_SLACK_S = 2.0
# 200 connections: held ones cost the server its buffers, not threads.
RESIDENT_GROWTH_MAX_KIB = 4 * 1024

OVER_CAP_SOURCE = "127.0.0.20"
SLOW_SOURCES = [f"127.0.0.{n}" for n in range(2, 20) for _ in range(10)] + [OVER_CAP_SOURCE] * 20
LONDON = [("latitude", "51.5"), ("longitude", "0.12W"), ("zone", "0"), ("lines", "quarter")]


def proc_status(pid, field):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise AssertionError(f"no {field} for the server")


def normal_get(port, path):
    """(status, body) of a request on a connection of its own."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=2 * ANSWER_LIMIT_S)
    try:
        connection.request("GET", path)
        answer = connection.getresponse()
        return answer.status, answer.read()
    finally:
        connection.close()


class SlowClients:
    """The slow connections: opened from their sources, a header line to each every
    HEADER_EVERY_S, and for each the seconds from its opening to its closing by the server
    and the bytes it received."""

    def __init__(self, port):
        self.port = port
        self.selector = selectors.DefaultSelector()
        self.opened, self.closed_after, self.received = {}, {}, {}

    def open_all(self):
        for number, source in enumerate(SLOW_SOURCES):
            connection = socket.socket()
            connection.bind((source, 0))
            connection.settimeout(1)
            self.opened[number] = time.monotonic()
            self.received[number] = b""
            try:
                connection.connect(("127.0.0.1", self.port))
            except OSError:  # not even taken into the system's backlog
                self.closed_after[number] = time.monotonic() - self.opened[number]
                connection.close()
                continue
            self.send(number, connection,
                      b"GET /plate.svg?latitude=51.5&longitude=0 HTTP/1.1\r\nHost: dial\r\n")
            self.selector.register(connection, selectors.EVENT_READ, number)

    def send(self, number, connection, data):
        try:
            connection.sendall(data)
        except OSError:
            self.close(number, connection)

    def close(self, number, connection):
        if number not in self.closed_after:
            self.closed_after[number] = time.monotonic() - self.opened[number]
        if connection.fileno() >= 0:
            self.selector.unregister(connection)
            connection.close()

    def trickle_until_closed(self, limit_s):
        start = next_header = time.monotonic()
        lines = 0
        while self.selector.get_map() and time.monotonic() - start < limit_s:
            for key, _ in self.selector.select(timeout=0.05):
                try:
                    data = key.fileobj.recv(4096)
                except OSError:
                    data = b""
                self.received[key.data] += data
                if not data:
                    self.close(key.data, key.fileobj)
            if time.monotonic() >= next_header:
                lines += 1
                next_header += HEADER_EVERY_S
                for key in list(self.selector.get_map().values()):
                    self.send(key.data, key.fileobj, f"X-Line-{lines}: {lines}\r\n".encode())
        for key in list(self.selector.get_map().values()):
            key.fileobj.close()


class SlowClientTest(unittest.TestCase):
    def test_slow_clients_do_not_starve_the_others_and_are_cut_off(self):
        with scratch_folder() as folder:
            status, stderr, svg = command_line_file(LONDON, "svg", folder)
            self.assertEqual(status, 0, stderr)
        path = f"/plate.svg?{query_of(LONDON)}"
        with Server() as server:
            # Once drawn first, so that the idle figures include what a drawing keeps.
            self.assertEqual(server.get(path)[0], 200)
            idle_threads = proc_status(server.process.pid, "Threads")
            idle_kib = server.resident_kib()
            slow = SlowClients(server.port)
            slow.open_all()
            trickler = threading.Thread(
                target=slow.trickle_until_closed,
                args=(REQUEST_DEADLINE_S + CLOSE_SLACK_S + HEADER_EVERY_S,))
            trickler.start()

            failures, most_threads, most_kib = [], 0, 0
            for number in range(NORMAL_REQUESTS):
                start = time.monotonic()
                try:
                    status, body = normal_get(server.port, path)
                    seconds = time.monotonic() - start
                    if status != 200 or body != svg or seconds > ANSWER_LIMIT_S:
                        failures.append(f"request {number}: {status}, {len(body)} bytes "
                                        f"in {seconds:.2f} s")
                except OSError as error:
                    failures.append(f"request {number}: {error!r} after "
                                    f"{time.monotonic() - start:.2f} s")
                most_threads = max(most_threads, proc_status(server.process.pid, "Threads"))
                most_kib = max(most_kib, server.resident_kib())
                time.sleep(max(0.0, 0.35 - (time.monotonic() - start)))
            trickler.join()
            self.assertEqual(server.stop(), 0)

        held = sorted(t for n, t in slow.closed_after.items() if t > CLOSE_SLACK_S)
        refused = [n for n, t in slow.closed_after.items() if t <= CLOSE_SLACK_S]
        print(f"\nslow clients: threads {idle_threads} idle, at most {most_threads}; resident "
              f"{idle_kib} KiB idle, at most {most_kib} KiB; {len(refused)} refused, "
              f"{len(held)} held and closed after {held[0] if held else 0:.2f} to "
              f"{held[-1] if held else 0:.2f} s")
        self.assertEqual(failures, [])
        self.assertLessEqual(most_threads, idle_threads)
        if os.environ.get("PLATE_MEMORY_CHECK", "1") != "0":
            self.assertLessEqual(most_kib - idle_kib, RESIDENT_GROWTH_MAX_KIB)
        self.assertEqual(len(slow.closed_after), len(SLOW_SOURCES), "every slow one closed")
        self.assertEqual(sorted(SLOW_SOURCES[n] for n in refused),
                         [OVER_CAP_SOURCE] * (SLOW_SOURCES.count(OVER_CAP_SOURCE)
                                              - PER_ADDRESS_MAX))
        self.assertGreaterEqual(held[0], REQUEST_DEADLINE_S - 0.1)
        self.assertLessEqual(held[-1], REQUEST_DEADLINE_S + CLOSE_SLACK_S)
        self.assertEqual([n for n, data in slow.received.items() if data], [],
                         "a slow request was answered")


if __name__ == "__main__":
    unittest.main()
