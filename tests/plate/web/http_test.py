"""The designer's HTTP interface: each format's bytes are the command line's, refused
values get the command line's message, /places answers the place box, and the server
keeps to its paths, methods and limits; the page and the messages in the person's
language. PLATE_PROGRAM names the program, PLATE_LOCALE_DIR its catalogs."""

import html
import json
import re
import signal
import socket
import subprocess
import unittest
import urllib.parse
from pathlib import Path
from xml.etree import ElementTree

from plate_server import (CONTENT_TYPES, ENGLISH, FORMATS, PROGRAM, Server, catalog,
                          command_line_file, query_of, scratch_folder)

OPTION_SETS = {
    "London, quarter hours, both times": [
        ("latitude", "51.5"), ("longitude", "0.12W"), ("zone", "0"), ("lines", "quarter"),
        ("dst", "both")],
    "Sydney, circle, roman, summer time, grid, mean time, 2030": [
        ("latitude", "33.87S"), ("longitude", "151.21E"), ("zone", "+10"), ("shape", "circle"),
        ("size", "150"), ("numerals", "roman"), ("dst", ""), ("grid", "10"),
        ("mean-time", ""), ("eot-graph", ""), ("year", "2030")],
    "Hammerfest, meridian, thick gnomon, letter, 100 dpi, zodiac": [
        ("latitude", "70.66N"), ("longitude", "23.68E"), ("meridian", "15E"),
        ("lines", "hours"), ("gnomon-thickness", "4"), ("paper", "letter"), ("size", "200"),
        ("dpi", "100"), ("nodus-height", "30"), ("date-lines", "zodiac"),
        ("eot-table", "apparent")],
    "Paris by its name, its zone's summer time, mean time, 2026": [
        ("place", "Paris, France"), ("mean-time", ""), ("year", "2026")],
}

DOWNLOAD_NAMES = {
    "London, quarter hours, both times": "dial-51.50N-0.12W",
    "Sydney, circle, roman, summer time, grid, mean time, 2030": "dial-33.87S-151.21E",
    "Hammerfest, meridian, thick gnomon, letter, 100 dpi, zodiac": "dial-70.66N-23.68E",
    "Paris by its name, its zone's summer time, mean time, 2026": "dial-48.85N-2.35E",
}

# Values the command line refuses: the server answers 400 with the same message.
REFUSED_BY_COMMAND_LINE = {
    "latitude beyond 90": [("latitude", "95"), ("longitude", "0")],
    "latitude missing": [("longitude", "0")],
    "zone beyond +14": [("latitude", "51.5"), ("longitude", "0"), ("zone", "+15")],
    "size not a number": [("latitude", "51.5"), ("longitude", "0"), ("size", "big")],
    "year before 1900": [("latitude", "51.5"), ("longitude", "0"), ("year", "1899")],
    "a value for a flag": [("latitude", "51.5"), ("longitude", "0"), ("mean-time", "yes")],
    "a place of no name known": [("place", "Xyzzyville")],
    "a zone of no name known": [("latitude", "51.5"), ("longitude", "0"), ("tz", "Mars/Base")],
    "a zone by name and by offset": [("place", "London"), ("tz", "Europe/London"),
                                     ("zone", "0")],
}

# Refused by the server alone: (query, the option its message names). The command line
# refuses an unknown option too, but in its parser's words.
SERVED_LIMITS = {
    "size above 2000 mm": ("latitude=51.5&longitude=0&size=2001", "--size: "),
    "dpi above 600": ("latitude=51.5&longitude=0&dpi=601", "--dpi: "),
    "an output file": ("latitude=51.5&longitude=0&output=x.svg", "--output: "),
    "the server's own port": ("latitude=51.5&longitude=0&port=80", "--port: "),
    "an unknown parameter": ("latitude=51.5&longitude=0&colour=red", "--colour: "),
}


class ServerTest(unittest.TestCase):
    """One server and a scratch folder for a class's tests."""

    @classmethod
    def setUpClass(cls):
        cls.server = Server().__enter__()
        cls.folder = scratch_folder()

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__()
        cls.folder.cleanup()


class HttpTest(ServerTest):

    def test_every_format_is_the_command_lines_file(self):
        for name, options in OPTION_SETS.items():
            for extension in FORMATS:
                with self.subTest(options=name, format=extension):
                    status, stderr, expected = command_line_file(options, extension,
                                                                 self.folder.name)
                    self.assertEqual(status, 0, stderr)
                    status, headers, body = self.server.get(
                        f"/plate.{extension}?{query_of(options)}")
                    self.assertEqual(status, 200, body[:200])
                    self.assertEqual(headers.get_content_type(), CONTENT_TYPES[extension])
                    self.assertEqual(headers["Content-Disposition"],
                                     f'attachment; filename="{DOWNLOAD_NAMES[name]}.{extension}"')
                    self.assertTrue(body == expected,
                                    f"{len(body)} bytes served, {len(expected)} written")

    def test_warnings_are_the_command_lines_the_other_places_first(self):
        options = [("place", "London"), ("size", "400")]
        status, stderr, _ = command_line_file(options, "pdf", self.folder.name)
        self.assertEqual(status, 0, stderr)
        warnings = [line.removeprefix("umbrastellacorn-plate: warning: ")
                    for line in stderr.splitlines()]
        self.assertIn("London (Canada)", warnings[0])
        status, headers, _ = self.server.get(f"/plate.pdf?{query_of(options)}")
        self.assertEqual(status, 200)
        self.assertEqual(headers.get_all("X-Plate-Warning"), warnings)

    def test_places_answer_the_matches_as_json(self):
        status, headers, body = self.server.get("/places?q=Syd")
        self.assertEqual(status, 200)
        self.assertEqual(headers.get_content_type(), "application/json")
        places = json.loads(body)
        self.assertEqual(list(places[0]),
                         ["name", "matched", "country", "latitude", "longitude", "tz"])
        self.assertEqual((places[0]["name"], places[0]["matched"], places[0]["country"],
                          places[0]["tz"]), ("Sydney", None, "Australia", "Australia/Sydney"))
        # A name in another language: the city's English name and the name matched.
        munich = json.loads(self.server.get("/places?q=M%C3%BCnchen")[2])[0]
        self.assertEqual((munich["name"], munich["matched"]), ("Munich", "M\u00fcnchen"))
        self.assertAlmostEqual(places[0]["latitude"], -33.87, delta=0.01)
        self.assertAlmostEqual(places[0]["longitude"], 151.21, delta=0.01)
        self.assertEqual(len(json.loads(self.server.get("/places?q=a")[2])), 10)
        self.assertEqual(json.loads(self.server.get("/places?q=London%2C%20CA")[2])[0]["country"],
                         "Canada")
        self.assertEqual(self.server.get("/places?q=Xyzzyville")[::2], (200, b"[]\n"))
        status, _, body = self.server.get("/places?q=Syd", method="HEAD")
        self.assertEqual((status, body), (200, b""))

    def test_places_refuse_a_query_without_a_name(self):
        for query, message in [("", "q: "), ("?q=", "q: "), ("?q=%20", "q: "),
                               ("?q=Syd&latitude=5", "latitude: ")]:
            with self.subTest(query):
                status, headers, body = self.server.get("/places" + query)
                self.assertEqual(status, 400)
                self.assertEqual(headers.get_content_type(), "text/plain")
                self.assertTrue(body.decode().startswith(message), body)
        self.assertEqual(self.server.get("/places?q=" + "a" * 4100)[0], 414)

    def test_every_option_of_the_help_is_a_parameter_or_refused_by_name(self):
        """--help's options, read from the real program: the plate's are taken by the plate's
        routes (a bad value is refused for its value, never as unknown), the command line's
        own are refused by name, and no parameter is taken that --help does not list."""
        help_text = subprocess.run([PROGRAM, "--help"], capture_output=True, text=True,
                                   check=True, env=ENGLISH).stdout
        listed = re.findall(r"^\s+(?:-\w,)?--([a-z-]+)", help_text, re.MULTILINE)
        command_line_only = {"help", "version", "output", "serve", "port", "host",
                             "list-places", "limit"}
        self.assertLessEqual(command_line_only, set(listed))
        self.assertGreater(len(set(listed) - command_line_only), 20)
        for name in listed:
            with self.subTest(name):
                status, _, body = self.server.get(f"/plate.svg?{name}=%3F")
                message = body.decode()
                if name in command_line_only:
                    self.assertEqual((status, message),
                                     (400, f"--{name}: not a parameter of /plate.svg\n"))
                else:
                    self.assertNotIn("no such option", message)
                    self.assertNotIn("not a parameter", message)
        for name in ["colour", "Latitude", "lat", "o", "h", "outputs", "mean_time"]:
            with self.subTest(name):
                status, _, body = self.server.get(f"/plate.svg?latitude=51&longitude=0&{name}=1")
                self.assertEqual(status, 400)
                self.assertRegex(body.decode(), f"^--{name}: (no such option|not a parameter)")
        # The designer's list is the same options, with their help.
        status, headers, body = self.server.get("/options.json")
        self.assertEqual((status, headers.get_content_type()), (200, "application/json"))
        options = json.loads(body)
        self.assertEqual([o["name"] for o in options],
                         [name for name in listed if name not in command_line_only])
        for option in options:
            self.assertIn(option["help"], " ".join(help_text.split()))
        self.assertEqual({o["name"] for o in options if o["flag"]}, {"eot-graph", "mean-time"})

    def test_head_has_the_headers_of_get_and_no_body(self):
        query = query_of(OPTION_SETS["London, quarter hours, both times"])
        _, get_headers, get_body = self.server.get(f"/plate.png?{query}")
        status, headers, body = self.server.get(f"/plate.png?{query}", method="HEAD")
        self.assertEqual((status, body), (200, b""))
        self.assertEqual(int(headers["Content-Length"]), len(get_body))
        self.assertEqual(headers["Content-Type"], get_headers["Content-Type"])

    def test_refused_values_get_the_command_lines_message(self):
        for name, options in REFUSED_BY_COMMAND_LINE.items():
            with self.subTest(name):
                status, stderr, data = command_line_file(options, "svg", self.folder.name)
                self.assertEqual((status, data), (2, None))
                status, headers, body = self.server.get(f"/plate.svg?{query_of(options)}")
                self.assertEqual(status, 400)
                self.assertEqual(headers.get_content_type(), "text/plain")
                self.assertEqual("umbrastellacorn-plate: " + body.decode(), stderr)

    def test_served_limits_are_refused_naming_the_option(self):
        for name, (query, option) in SERVED_LIMITS.items():
            with self.subTest(name):
                status, headers, body = self.server.get(f"/plate.png?{query}")
                self.assertEqual(status, 400)
                self.assertEqual(headers.get_content_type(), "text/plain")
                self.assertTrue(body.decode().startswith(option), body)
                self.assertEqual(body.count(b"\n"), 1, "one line")

    def test_a_query_longer_than_4_kib_is_refused(self):
        padding = "0" * 4096
        status, _, _ = self.server.get(f"/plate.svg?latitude=51.5&longitude=0&size={padding}1")
        self.assertIn(status, (400, 414))
        # Just under the limit is still answered.
        status, _, _ = self.server.get(f"/plate.svg?latitude=51.5&longitude=0&size=0{'0' * 3900}1")
        self.assertEqual(status, 200)

    def test_the_page_and_its_files(self):
        for path, content_type in [("/", "text/html"), ("/designer.js", "text/javascript"),
                                   ("/designer.css", "text/css")]:
            with self.subTest(path):
                status, headers, body = self.server.get(path)
                self.assertEqual(status, 200)
                self.assertEqual(headers.get_content_type(), content_type)
                # Works offline: nothing is fetched from another host.
                self.assertNotRegex(body.decode(), r"(src|href)=\"(https?:)?//|url\((https?:)?//")
        # The plate's mark as the page's icon, where browsers ask for it and as the page
        # links it.
        status, headers, body = self.server.get("/favicon.ico")
        self.assertEqual((status, headers.get_content_type()), (200, "image/svg+xml"))
        self.assertEqual(ElementTree.fromstring(body).tag, "{http://www.w3.org/2000/svg}svg")
        self.assertIn(b'<link rel="icon" href="/favicon.ico" type="image/svg+xml">',
                      self.server.get("/")[2])

    def test_unknown_paths_and_other_methods(self):
        cases = [("GET", "/nothing", 404), ("GET", "/plate.gif", 404), ("GET", "/plate", 404),
                 ("HEAD", "/index.htm", 404), ("POST", "/plate.svg", 405), ("PUT", "/", 405),
                 ("DELETE", "/plate.json", 405), ("OPTIONS", "/designer.js", 405),
                 ("PATCH", "/plate.png", 405), ("POST", "/nothing", 404),
                 ("POST", "/places", 405), ("GET", "/places/Sydney", 404)]
        for method, path, expected in cases:
            with self.subTest(method=method, path=path):
                data = b"latitude=51.5&longitude=0" if method in ("POST", "PUT") else None
                status, headers, _ = self.server.get(path, method=method, data=data)
                self.assertEqual(status, expected)
                if expected == 405:
                    self.assertEqual(headers["Allow"], "GET, HEAD")


PAGE_FOLDER = Path(__file__).resolve().parents[3] / "src" / "plate" / "program" / "web"


def marked_texts(name):
    """The texts that a page file marks {{...}}, as the catalogs hold them."""
    marks = re.findall(r"\{\{([^}]+)\}\}", (PAGE_FOLDER / name).read_text())
    return {" ".join(mark.split()) for mark in marks if not mark.startswith(":")}


def english_words(message, given):
    """The words of an English message that another language has its own for."""
    words = set()
    for token in message.split()[1:]:
        token = token.lstrip("(")
        if token[0] in "-'" or re.search(r"\d", token) or token.upper() == token:
            continue
        word = re.sub(r"[^A-Za-z]", "", token)
        if len(word) >= 3 and word not in given:
            words.add(word)
    return words


class LanguageTest(ServerTest):
    """The page in the language of ?lang=, else the browser's; the routes' messages, the
    options' help and the downloads' names in the language of lang=."""


    def page(self, path="/", accept_language=None):
        headers = {"Accept-Language": accept_language} if accept_language else {}
        status, answer_headers, body = self.server.get(path, headers=headers)
        self.assertEqual(status, 200)
        return answer_headers, body.decode()

    def test_the_page_in_the_browsers_language_is_the_catalogs(self):
        german = catalog("de")
        headers, page = self.page(accept_language="de-CH, de;q=0.9, en;q=0.5")
        self.assertIn('<html lang="de">', page)
        self.assertEqual((headers["Content-Language"], headers["Vary"]), ("de", "Accept-Language"))
        self.assertNotIn("{{", page)
        shown = " ".join(html.unescape(page).split())
        for text in marked_texts("index.html"):
            with self.subTest(text):
                self.assertIn(german.gettext(text), shown)
        # Its scripts are the browser's language too: they are asked for with its header.
        self.assertIn('src="/designer.js"', page)
        for name in ("designer.js", "shadow.js"):
            headers, script = self.page("/" + name, accept_language="de")
            self.assertEqual((headers["Content-Language"], headers["Vary"]), ("de", "Accept-Language"))
            self.assertNotIn("{{", script)
            for text in marked_texts(name):
                translated = german.gettext(text)
                with self.subTest(script=name, text=text):
                    self.assertIn(re.sub(r"(['\"`$\\])", r"\\\1", translated), script)

    def test_lang_in_the_address_wins_over_the_browsers(self):
        french = catalog("fr")
        _, page = self.page("/?lang=fr", accept_language="de")
        self.assertIn('<html lang="fr">', page)
        self.assertIn(french.gettext("Legal time"), html.unescape(page))
        # The scripts are asked for in the page's language, whatever the browser says.
        self.assertIn('src="/designer.js?lang=fr"', page)
        self.assertIn('src="/shadow.js?lang=fr"', page)
        _, script = self.page("/designer.js?lang=fr", accept_language="de")
        self.assertIn(french.gettext("Up to date."), script)
        # A language the plate has not: the browser's; none, English.
        self.assertIn('<html lang="de">', self.page("/?lang=xx", accept_language="de")[1])
        headers, page = self.page("/", accept_language="pt-BR, pt")
        self.assertIn('<html lang="en">', page)
        self.assertEqual((headers["Content-Language"], headers["Vary"]), ("en", "Accept-Language"))

    def test_refusals_of_the_routes_in_french_name_the_option(self):
        cases = {
            "/plate.svg?latitude=95&longitude=0": "--latitude: ",
            "/plate.svg?latitude=51.5&longitude=0&size=2001": "--size: ",
            "/plate.svg?latitude=51.5&longitude=0&output=x.svg": "--output: ",
            "/shadow.json?latitude=51.5&longitude=0": "--at: ",
            "/places?q=": "q: ",
            "/places?q=Syd&latitude=5": "latitude: ",
            "/options.json?x=1": "x: ",
        }
        for path, start in cases.items():
            with self.subTest(path):
                status, _, english = self.server.get(path)
                french_status, _, french = self.server.get(path + "&lang=fr")
                english, french = english.decode(), french.decode()
                self.assertEqual((status, french_status), (400, 400))
                self.assertTrue(french.startswith(start.rstrip(": ")), french)
                self.assertNotEqual(french, english)
                for word in english_words(english, path):
                    self.assertNotRegex(french, rf"\b{word}\b")
        # A plate's refusal is the command line's, in French as in English.
        options = [("latitude", "95"), ("longitude", "0"), ("lang", "fr")]
        status, stderr, _ = command_line_file(options, "svg", self.folder.name)
        self.assertEqual(status, 2)
        body = self.server.get(f"/plate.svg?{query_of(options)}")[2].decode()
        self.assertEqual("umbrastellacorn-plate: " + body, stderr)
        status, _, body = self.server.get("/options.json?lang=xx")
        self.assertEqual(status, 400)
        self.assertTrue(body.decode().startswith("lang: 'xx'"), body)

    def test_the_options_help_in_french_the_rest_as_it_is(self):
        """Each help is French, as --help --lang fr shows it; names, values and flags are
        the English list's."""
        english = json.loads(self.server.get("/options.json")[2])
        french = json.loads(self.server.get("/options.json?lang=fr")[2])
        self.assertEqual([{**o, "help": ""} for o in french], [{**o, "help": ""} for o in english])
        help_text = subprocess.run([PROGRAM, "--help", "--lang", "fr"], capture_output=True,
                                   text=True, check=True, env=ENGLISH).stdout
        for english_option, french_option in zip(english, french):
            with self.subTest(english_option["name"]):
                self.assertNotEqual(french_option["help"], english_option["help"])
                self.assertIn(french_option["help"], help_text)

    def test_a_download_is_named_in_the_plates_language(self):
        query = "latitude=48.85&longitude=2.35E&zone=1"
        _, headers, _ = self.server.get(f"/plate.svg?{query}")
        self.assertEqual(headers["Content-Disposition"], 'attachment; filename="dial-48.85N-2.35E.svg"')
        _, headers, _ = self.server.get(f"/plate.svg?{query}&lang=fr")
        name = catalog("fr").gettext("dial") + "-48.85N-2.35E.svg"
        disposition = headers["Content-Disposition"]
        self.assertNotIn("dial-", disposition)
        if name.isascii():
            self.assertEqual(disposition, f'attachment; filename="{name}"')
        else:
            self.assertTrue(disposition.endswith("; filename*=UTF-8''" + urllib.parse.quote(name)),
                            disposition)


class ServerProcessTest(unittest.TestCase):
    def test_port_0_prints_a_usable_address_and_a_signal_stops_it_cleanly(self):
        for sig in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=sig.name), Server() as server:
                self.assertNotEqual(server.port, 0)
                status, _, body = server.get("/")
                self.assertEqual(status, 200)
                self.assertIn(b"<form", body)
                self.assertEqual(server.stop(sig), 0)
                self.assertEqual(server.process.stderr.read(), "")

    def test_only_loopback_by_default(self):
        with Server() as server:
            with socket.socket() as probe:
                probe.bind(("127.0.0.2", 0))
                self.assertNotEqual(probe.connect_ex(("127.0.0.2", server.port)), 0)

    def test_a_port_in_use_is_reported(self):
        with Server() as first:
            run = subprocess.run([PROGRAM, "--serve", "--port", str(first.port)],
                                 capture_output=True, text=True, timeout=20, env=ENGLISH)
            self.assertEqual(run.returncode, 1)
            self.assertIn("--serve", run.stderr)
            self.assertEqual(run.stdout, "")


if __name__ == "__main__":
    unittest.main()
