"""The designer in a real browser (headless Chromium): a person types a site and sees the
plate, chooses a place from the suggestions and sees its site and zone, changes an option
and sees it redrawn, types a refused value and reads why beside the field, and downloads
each format; the same page on a phone's screen; and in French, for a browser that asks
for it. PLATE_PROGRAM names the program, PLATE_LOCALE_DIR its catalogs."""

import json
import re
import unittest
import urllib.parse
import urllib.request

import browser
from plate_server import FORMATS, Server, catalog, command_line_file, scratch_folder

browser.skip_unless_browser()

from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.select import Select  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

WAIT_S = 20


class PageTest(unittest.TestCase):
    """A server and a browser asking for accept_language; the designer loaded afresh for
    each test."""

    accept_language = None

    @classmethod
    def setUpClass(cls):
        cls.server = Server().__enter__()
        cls.driver, cls.profile = browser.start(accept_language=cls.accept_language)
        cls.folder = scratch_folder()

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.profile.cleanup()
        cls.server.__exit__()
        cls.folder.cleanup()

    def setUp(self):
        self.driver.get(self.server.url)
        self.wait_for(lambda: self.find("preview").find_elements(By.CSS_SELECTOR, "svg"),
                      "the first preview")

    def find(self, element_id):
        return self.driver.find_element(By.ID, element_id)

    def wait_for(self, condition, what):
        return WebDriverWait(self.driver, WAIT_S, poll_frequency=0.1).until(
            lambda _: condition(), message=f"waited {WAIT_S} s for {what}")

    def type_into(self, element_id, text):
        field = self.find(element_id)
        field.clear()
        field.send_keys(text)

    def choose(self, element_id, value):
        Select(self.find(element_id)).select_by_value(value)

    def link_pairs(self, extension):
        """The options that the download link carries, as (name, text) pairs."""
        href = self.find(f"download-{extension}").get_attribute("href")
        return urllib.parse.parse_qsl(urllib.parse.urlsplit(href).query,
                                      keep_blank_values=True)

    def status_is_up_to_date(self, words="Up to date."):
        return self.find("status").text.startswith(words)


class BrowserTest(PageTest):

    def count_plate_requests(self):
        """From now on, counts the page's requests for the preview, aborted ones too."""
        self.driver.execute_script(
            "window.plate_requests = 0; const fetch_now = window.fetch;"
            "window.fetch = (url, ...rest) => {"
            "  if (String(url).startsWith('/plate.svg')) window.plate_requests++;"
            "  return fetch_now(url, ...rest); };")

    def plate_requests(self):
        return self.driver.execute_script("return window.plate_requests")

    def preview_line_box(self, line_id, shown_only=False):
        """The bounding box of a preview element in the drawing's millimetres, or None;
        with shown_only, None also while it takes no room on the screen. One script, so
        that a redraw between two calls cannot leave a stale element behind."""
        return self.driver.execute_script(
            "const e = document.querySelector('#preview svg #' + arguments[0]);"
            "if (!e) return null; const r = e.getBoundingClientRect();"
            "if (arguments[1] && r.width == 0 && r.height == 0) return null;"
            "const b = e.getBBox(); return [b.x, b.y, b.x + b.width, b.y + b.height];",
            line_id, shown_only)

    def json_line_box(self, time):
        status, _, body = self.server.get("/plate.json?" + urllib.parse.urlencode(
            self.link_pairs("json")))
        self.assertEqual(status, 200, body)
        line = next(l for l in json.loads(body)["lines"] if l["time"] == time)
        (x1, y1), (x2, y2) = line["from"], line["to"]
        return [min(x1, x2), min(y1, y2), max(x1, x2), max(y1, y2)]

    def assert_line_drawn_at(self, line_id, time):
        expected = self.json_line_box(time)

        def drawn_there():
            box = self.preview_line_box(line_id, shown_only=True)
            return box and all(abs(a - b) < 0.01 for a, b in zip(box, expected))
        self.wait_for(drawn_there, f"{line_id} shown at {expected} (drawn: "
                      f"{self.preview_line_box(line_id)})")

    def test_a_typed_site_is_drawn_with_its_one_oclock_line_where_the_json_puts_it(self):
        self.type_into("latitude", "40.71")
        self.type_into("longitude", "74.01")
        self.choose("longitude-hemisphere", "W")
        self.choose("time-from", "zone")
        self.type_into("zone", "-5")
        self.assertEqual(dict(self.link_pairs("svg")),
                         {"latitude": "40.71N", "longitude": "74.01W", "zone": "-5"})
        self.assert_line_drawn_at("line-1300", "13:00")
        # Six keys 80 ms apart: drawn when the typing stops, not once per key.
        self.count_plate_requests()
        typing = ActionChains(self.driver).click(self.find("size")).send_keys(Keys.END)
        for key in [Keys.BACKSPACE] * 3 + list("150"):
            typing.pause(0.08).send_keys(key)
        typing.perform()
        self.assert_line_drawn_at("line-1300", "13:00")
        self.assertIn(("size", "150"), self.link_pairs("svg"))
        self.assertIn(self.plate_requests(), (1, 2))

    def test_another_option_redraws_the_preview(self):
        self.assertIsNone(self.preview_line_box("line-1315"))
        self.choose("lines", "quarter")
        self.assert_line_drawn_at("line-1315", "13:15")
        outline = "#preview #outline circle"
        self.assertFalse(self.driver.find_elements(By.CSS_SELECTOR, outline))
        self.choose("shape", "circle")
        self.wait_for(lambda: self.driver.find_elements(By.CSS_SELECTOR, outline),
                      "a circular outline")
        self.assertIn(("shape", "circle"), self.link_pairs("pdf"))

    def test_ticked_hours_and_typed_steps_are_drawn_and_in_the_links(self):
        self.assertIsNone(self.preview_line_box("italian-hours-18"))
        self.find("hours-italian").click()
        self.find("hours-temporal").click()
        self.type_into("altitude-lines", "15")
        for line_id in ("italian-hours-18", "temporal-hours-9", "altitude-lines-30"):
            self.wait_for(lambda: self.preview_line_box(line_id, shown_only=True),
                          f"{line_id} in the preview")
        self.assertIsNone(self.preview_line_box("babylonian-hours-3"))
        pairs = self.link_pairs("svg")
        self.assertIn(("hours", "italian,temporal"), pairs)
        self.assertIn(("altitude-lines", "15"), pairs)
        self.assertIn("--hours italian,temporal --altitude-lines 15",
                      self.find("command").text.replace("\n", " "))
        self.type_into("altitude-lines", "50")
        self.wait_for(lambda: "--altitude-lines" in self.find("altitude-lines-message").text,
                      "the refused step explained beside its field")

    def live_shadow(self):
        """The shadow line drawn over the preview, as [x1, y1, x2, y2], or None."""
        return self.driver.execute_script(
            "const l = document.querySelector('#preview #live-shadow line');"
            "return l && ['x1', 'y1', 'x2', 'y2'].map(a => Number(l.getAttribute(a)));")

    def set_shadow(self, element_id, value, event):
        self.driver.execute_script(
            "const e = document.getElementById(arguments[0]); e.value = arguments[1];"
            "e.dispatchEvent(new Event(arguments[2]));", element_id, value, event)

    def test_the_slider_moves_the_shadow_where_at_puts_it_and_play_runs_the_day(self):
        self.type_into("nodus-height", "25")
        self.set_shadow("shadow-date", "2026-06-21", "change")
        self.wait_for(lambda: self.live_shadow(), "the shadow over the preview")
        for minute, clock in [(900, "15:00"), (610, "10:10")]:
            self.set_shadow("shadow-slider", str(minute), "input")
            self.assertEqual(self.find("shadow-time").get_attribute("value"), clock)
            self.assertIn(("at", f"2026-06-21T{clock}"), self.link_pairs("json"))
            drawn = self.live_shadow()
            with urllib.request.urlopen(self.find("download-json").get_attribute("href")) as answer:
                shadow = json.load(answer)["shadow"]
            self.assertTrue(shadow["lit"])
            expected = shadow["style"]["from"] + shadow["style"]["to"]
            self.assertTrue(all(abs(a - b) < 0.001 for a, b in zip(drawn, expected)),
                            f"{clock}: drawn {drawn}, --at puts it at {expected}")
            dot = self.driver.execute_script(
                "const c = document.querySelector('#preview #live-shadow circle');"
                "return c && [Number(c.getAttribute('cx')), Number(c.getAttribute('cy'))];")
            self.assertTrue(dot and all(abs(a - b) < 0.001 for a, b in zip(dot, shadow["nodus"])))
            self.assertIn(f"{shadow['altitude']:.1f}\u00b0 high", self.find("shadow-sun").text)
        # Played, the shadow runs to sunset in about ten seconds and stops there.
        self.driver.execute_script("document.getElementById('shadow-play').click()")
        self.wait_for(lambda: self.find("shadow-play").text == "Play the day", "the day's end")
        self.assertIn("0.", self.find("shadow-sun").text.split("Sun ")[1][:3])
        late = int(self.find("shadow-slider").get_attribute("value"))
        self.assertTrue(20 * 60 <= late <= 20 * 60 + 30, late)

    def test_a_wall_is_drawn_with_its_substyle_and_its_plane_in_the_links(self):
        self.assertFalse(self.find("facing").is_displayed())
        self.choose("plane", "vertical")
        self.type_into("facing", "S30W")
        self.wait_for(lambda: self.driver.find_elements(
            By.CSS_SELECTOR, "#preview #substyle path"), "the wall's substyle")
        self.assertEqual([(name, text) for name, text in self.link_pairs("json")
                          if name in ("plane", "facing", "tilt")],
                         [("plane", "vertical"), ("facing", "S30W")])
        self.assert_line_drawn_at("line-1300", "13:00")
        # Any tilt: the tilt and the facing, no plane's name.
        self.choose("plane", "tilted")
        self.type_into("tilt", "30")
        self.type_into("facing", "SE")
        self.assertEqual([(name, text) for name, text in self.link_pairs("svg")
                          if name in ("plane", "facing", "tilt")],
                         [("tilt", "30"), ("facing", "SE")])
        status, _, body = self.server.get("/plate.json?" + urllib.parse.urlencode(
            self.link_pairs("json")))
        self.assertEqual(status, 200, body)
        self.assertEqual(json.loads(body)["plane"]["name"], "reclining")

    def test_an_analemmatic_dial_is_sized_in_metres_and_drawn_with_its_hour_points(self):
        self.type_into("latitude", "43.6")
        self.type_into("longitude", "1.44")
        self.choose("dial", "analemmatic")
        self.assertFalse(self.find("plane").is_displayed())
        self.assertFalse(self.find("size").is_displayed())
        self.type_into("size-m", "6")
        self.wait_for(lambda: self.driver.find_elements(
            By.CSS_SELECTOR, "#preview [id^='hour-'] circle, #preview circle[id^='hour-']"),
            "the hour points")
        pairs = self.link_pairs("csv")
        self.assertIn(("dial", "analemmatic"), pairs)
        self.assertIn(("size", "6000"), pairs)
        self.assertNotIn("plane", dict(pairs))
        status, _, body = self.server.get("/plate.csv?" + urllib.parse.urlencode(pairs))
        self.assertEqual(status, 200, body)
        self.assertTrue(body.startswith(b"mark,east_mm,north_mm\n"), body[:40])
        self.assertIn(b"\neast end,3000.0,0.0\n", body)
        # Back to a plate: its fields again, and no size in metres sent.
        self.choose("dial", "plane")
        self.assertTrue(self.find("plane").is_displayed())
        self.assertNotIn("dial", dict(self.link_pairs("svg")))

    def test_a_cube_is_previewed_as_its_net_with_its_orientation(self):
        self.type_into("latitude", "55.95")
        self.type_into("longitude", "3.2")
        self.choose("longitude-hemisphere", "W")
        self.choose("dial", "cube")
        self.assertFalse(self.find("plane").is_displayed())
        self.assertFalse(self.find("size").is_displayed())
        self.assertFalse(self.find("shadow-controls").is_displayed())
        self.type_into("cube-tilt", "54.7356")
        self.type_into("cube-roll", "45")
        self.wait_for(lambda: self.driver.find_elements(
            By.CSS_SELECTOR, "#preview #face-front path, #preview #face-front line"),
            "the front face's dial on the net")
        self.assertTrue(self.driver.find_elements(By.CSS_SELECTOR, "#preview #folds"), "the folds")
        pairs = self.link_pairs("json")
        self.assertIn(("solid", "cube"), pairs)
        self.assertIn(("tilt", "54.7356"), pairs)
        self.assertIn(("roll", "45"), pairs)
        self.assertNotIn("dial", dict(pairs))
        status, _, body = self.server.get("/plate.json?" + urllib.parse.urlencode(pairs))
        self.assertEqual(status, 200, body)
        self.assertEqual(json.loads(body)["solid"]["roll"], 45)
        # A refused edge is explained beside the cube's own field.
        self.type_into("cube-size", "2")
        message = self.find("cube-size-message")
        self.wait_for(lambda: message.text.startswith("--size"), "the --size message")

    def test_a_refused_latitude_is_explained_beside_its_field(self):
        self.type_into("latitude", "95")
        message = self.find("latitude-message")
        # Clearing the field is a change too: on a slow machine its own message ("--latitude
        # is required") may come first, so wait for the one of the value typed.
        expected = "--latitude: 95 is beyond 90 degrees"
        self.wait_for(lambda: message.text == expected, f"the message {expected!r}")
        self.assertEqual(self.find("latitude").get_attribute("aria-invalid"), "true")
        field, shown = self.find("latitude").rect, message.rect
        self.assertLess(abs(shown["y"] - (field["y"] + field["height"])), 40, "beside it")
        self.assertEqual(self.find("longitude-message").text, "")
        self.assertEqual(self.find("download-pdf").get_attribute("aria-disabled"), "true")
        # Put right, the message goes and the plate is drawn again.
        self.type_into("latitude", "45")
        self.wait_for(lambda: not message.text, "the message to go")
        self.assert_line_drawn_at("line-1300", "13:00")
        self.assertIsNone(self.find("download-pdf").get_attribute("aria-disabled"))

    def preview_notes(self):
        return self.driver.execute_script(
            "const notes = document.querySelector('#preview svg #notes');"
            "return notes ? [...notes.querySelectorAll('text')].map(t => t.textContent) : [];")

    def test_a_place_chosen_from_the_suggestions_sets_the_site_and_its_zone(self):
        self.assertNotIn("Sydney, Australia", self.preview_notes())
        self.find("place-search").send_keys("Syd")
        suggestions = self.find("place-suggestions")
        self.wait_for(lambda: suggestions.is_displayed() and
                      suggestions.find_elements(By.CSS_SELECTOR, "li"), "the suggestions")
        first = suggestions.find_elements(By.CSS_SELECTOR, "li")[0]
        self.assertTrue(first.text.startswith("Sydney, Australia"), first.text)
        # By the keyboard: down to the first suggestion, Enter to choose it.
        self.find("place-search").send_keys(Keys.ARROW_DOWN)
        self.assertEqual(first.get_attribute("aria-selected"), "true")
        self.find("place-search").send_keys(Keys.ENTER)
        self.assertFalse(suggestions.is_displayed())
        self.assertEqual(self.find("place-search").get_attribute("value"), "Sydney, Australia")
        pairs = dict(self.link_pairs("svg"))
        self.assertEqual(pairs["place"], "Sydney, Australia")
        self.assertEqual(pairs["tz"], "Australia/Sydney")
        self.assertTrue(pairs["latitude"].endswith("S") and pairs["longitude"].endswith("E"),
                        pairs)
        self.assertTrue(self.find("tz").is_displayed())
        wanted = ["Sydney, Australia", "Australia/Sydney: UTC+10:00, meridian 150.00\u00b0 E",
                  "inner numbers: summer time"]
        self.wait_for(lambda: all(note in self.preview_notes() for note in wanted),
                      f"the notes {wanted} (shown: {self.preview_notes()})")
        # A latitude typed by hand is no longer the place's.
        self.type_into("latitude", "34")
        self.assertNotIn("place", dict(self.link_pairs("svg")))

    def test_enter_takes_the_first_suggestion(self):
        box = self.find("place-search")
        # Typed and Enter at once, before any suggestion shows: the first that comes.
        box.send_keys("Roma", Keys.ENTER)
        self.wait_for(lambda: box.get_attribute("value") == "Rome, Italy",
                      f"Rome chosen (the box holds {box.get_attribute('value')!r})")
        self.assertEqual(dict(self.link_pairs("svg"))["tz"], "Europe/Rome")
        # Shown, without an arrow key: the first, named as typed beside its English name.
        box.clear()
        box.send_keys("M\u00fcnch")
        suggestions = self.find("place-suggestions")
        self.wait_for(lambda: suggestions.is_displayed() and
                      suggestions.find_elements(By.CSS_SELECTOR, "li"), "the suggestions")
        first = suggestions.find_elements(By.CSS_SELECTOR, "li")[0]
        self.assertTrue(first.text.startswith("Munich (M\u00fcnchen), Germany"), first.text)
        box.send_keys(Keys.ENTER)
        self.assertEqual(box.get_attribute("value"), "Munich, Germany")
        pairs = dict(self.link_pairs("svg"))
        self.assertEqual((pairs["place"], pairs["tz"]), ("Munich, Germany", "Europe/Berlin"))
        wanted = "Munich, Germany"
        self.wait_for(lambda: wanted in self.preview_notes(), f"the note {wanted!r}")

    def test_a_style_height_the_new_face_has_no_use_for_does_not_block_the_preview(self):
        self.choose("plane", "vertical")
        self.type_into("facing", "W")
        self.type_into("style-height", "40")
        self.wait_for(lambda: ("style-height", "40") in self.link_pairs("svg") and
                      self.status_is_up_to_date(), "the west wall drawn")
        # A wall facing S30W: its style rises from a root on the plate, and the height no
        # longer applies. The plate is drawn without it, and a note says why.
        self.type_into("facing", "S30W")
        note = self.find("style-height-message")
        self.wait_for(lambda: note.text.startswith("Not used on this face") and
                      self.status_is_up_to_date(), f"the note (status: "
                      f"{self.find('status').text!r}, note: {note.text!r})")
        self.assertIn("only for a style that runs along the face", note.text)
        self.assertNotIn("style-height", dict(self.link_pairs("svg")))
        self.assertNotIn("--style-height", self.find("command").text)
        self.assertIsNone(self.find("style-height").get_attribute("aria-invalid"))
        self.assertIsNone(self.find("download-pdf").get_attribute("aria-disabled"))
        self.assert_line_drawn_at("line-1300", "13:00")
        # Kept in its box: back on the west wall, the plate has it again.
        self.assertEqual(self.find("style-height").get_attribute("value"), "40")
        self.type_into("facing", "W")
        self.wait_for(lambda: not note.text and self.status_is_up_to_date(),
                      "the west wall drawn again")
        self.assertIn(("style-height", "40"), self.link_pairs("svg"))
        self.assert_line_drawn_at("line-1600", "16:00")

    def test_my_location_fills_the_site_and_the_browsers_time_zone(self):
        origin = self.server.url.rstrip("/")
        self.driver.execute_cdp_cmd("Browser.grantPermissions",
                                    {"origin": origin, "permissions": ["geolocation"]})
        self.driver.execute_cdp_cmd("Emulation.setGeolocationOverride",
                                    {"latitude": -31.55532, "longitude": 159.0821, "accuracy": 50})
        # A name that the browser's ICU and the zone files both hold as it is (ICU gives
        # Kathmandu as "Asia/Katmandu", which the zone files hold as a link).
        self.driver.execute_cdp_cmd("Emulation.setTimezoneOverride",
                                    {"timezoneId": "Australia/Lord_Howe"})
        try:
            self.find("use-location").click()
            self.wait_for(lambda: dict(self.link_pairs("svg")).get("tz") == "Australia/Lord_Howe",
                          "the browser's zone in the links")
            pairs = dict(self.link_pairs("svg"))
            self.assertEqual((pairs["latitude"], pairs["longitude"]), ("31.5553S", "159.0821E"))
            self.assertNotIn("place", pairs)
            note = "Australia/Lord_Howe: UTC+10:30, meridian 157.50\u00b0 E"
            self.wait_for(lambda: note in self.preview_notes(), f"the note {note!r}")
        finally:
            self.driver.execute_cdp_cmd("Emulation.clearGeolocationOverride", {})
            self.driver.execute_cdp_cmd("Emulation.setTimezoneOverride", {"timezoneId": ""})

    def test_each_download_link_gives_the_command_lines_file(self):
        self.type_into("latitude", "33.87")
        self.choose("latitude-hemisphere", "S")
        self.type_into("longitude", "151.21")
        self.choose("longitude-hemisphere", "E")
        self.choose("dst", "both")
        self.type_into("dpi", "90")
        self.type_into("nodus-height", "40")
        self.choose("date-lines", "zodiac")
        self.find("mean-time").click()
        self.find("eot-graph").click()
        self.choose("eot-table", "apparent")
        self.type_into("year", "2030")
        self.assertEqual(
            [name for name, _ in self.link_pairs("json")],
            ["latitude", "longitude", "dst", "nodus-height", "date-lines", "mean-time", "year",
             "eot-table", "eot-graph", "dpi"])
        for extension in FORMATS:
            with self.subTest(extension):
                link = self.find(f"download-{extension}")
                self.assertIsNotNone(link.get_attribute("download"))
                with urllib.request.urlopen(link.get_attribute("href"), timeout=60) as answer:
                    body = answer.read()
                status, stderr, expected = command_line_file(
                    self.link_pairs(extension), extension, self.folder.name)
                self.assertEqual(status, 0, stderr)
                self.assertTrue(body == expected, f"{len(body)} bytes, {len(expected)} written")


# Texts in no language: the formats' and papers' names, compass letters, the program's
# name, and each language by its own name in the language menu.
LANGUAGE_FREE = re.compile(r"\b(SVG|PDF|PNG|JSON|DXF|CSV|A[34]|[NSEW]{1,3}|[NS]\d+[EW]|umbrastellacorn-plate|"
                           r"English|Français|Deutsch|Italiano|Español)\b")


def pattern(text):
    """A catalog's text as a regular expression, each %s or %1$s any value."""
    parts = re.split(r"%(?:\d+\$)?s", text.replace("%%", "%"))
    return re.compile(".+?".join(re.escape(part) for part in parts))


class FrenchTest(PageTest):
    """The designer for a browser that asks for French: every text it shows is the French
    catalog's, a refused value is explained in French, a value the face has no use for is
    set aside as in English, the language menu reloads the page in German with what was
    typed, and the downloads are French plates with French names."""

    accept_language = "fr"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # gettext's table of the compiled catalog: each English text and its French.
        table = catalog("fr")._catalog
        cls.french = {english: french for english, french in table.items()
                      if isinstance(english, str) and english}
        # Whole words only: a one-letter text (O, the west) is not taken out of SVG.
        cls.french_texts = sorted((re.compile(r"(?<!\w)(?:" + pattern(french).pattern + r")(?!\w)")
                                   for french in cls.french.values()),
                                  key=lambda p: -len(p.pattern))
        cls.english_texts = [pattern(english) for english, french in cls.french.items()
                             if english != french and
                             re.search("[a-z]", re.sub(r"%(\d+\$)?s", "", english))]

    def shown_texts(self):
        """Every text of the page but the plate's and the command line's: each element's
        own text, placeholder, title and aria-label, and the page's title."""
        return self.driver.execute_script(
            "const texts = [document.title];"
            "for (const e of document.querySelectorAll('body *')) {"
            "  if (e.closest('#preview svg, #command, script')) continue;"
            "  for (const n of e.childNodes) if (n.nodeType === 3) texts.push(n.textContent);"
            "  for (const a of ['placeholder', 'title', 'aria-label'])"
            "    if (e.hasAttribute(a)) texts.push(e.getAttribute(a)); }"
            "return texts.map(t => t.split(/\\s+/).join(' ').trim()).filter(t => t);")

    def assert_french(self, texts):
        for text in texts:
            with self.subTest(text=text):
                for english in self.english_texts:
                    self.assertIsNone(english.fullmatch(text), f"English: {english.pattern}")
                rest = text
                for french in self.french_texts:
                    rest = french.sub(" ", rest)
                self.assertNotRegex(LANGUAGE_FREE.sub(" ", rest), r"[^\W\d_]",
                                    "words that are not the French catalog's")

    def drawn(self):
        status = self.find("status").text
        return any(pattern(self.french.get(words, words)).fullmatch(status)
                   for words in ("Up to date.", "Up to date. Note: %s"))

    def test_every_text_shown_is_the_french_catalogs(self):
        self.assertEqual(self.driver.execute_script("return document.documentElement.lang"), "fr")
        self.wait_for(lambda: self.drawn() and self.find("latitude").get_attribute("title"),
                      "the plate drawn and the options' help on their fields")
        self.assert_french(self.shown_texts())
        # The shadow's line, a refused value and the place box's answer: French too.
        self.driver.execute_script(
            "const e = document.getElementById('shadow-date'); e.value = '2026-06-21';"
            "e.dispatchEvent(new Event('change'));")
        self.wait_for(lambda: self.find("shadow-sun").text.startswith("2026-06-21"),
                      "the sun at noon")
        self.type_into("latitude", "95")
        message = self.find("latitude-message")
        self.wait_for(lambda: message.text.startswith("--latitude") and "95" in message.text,
                      "the refusal beside its field")
        self.find("place-search").send_keys("Xyzzyville")
        self.wait_for(lambda: self.find("place-message").text, "the place box's answer")
        self.assert_french(self.shown_texts())

    def test_a_value_the_face_has_no_use_for_is_set_aside_in_french(self):
        self.choose("plane", "vertical")
        self.type_into("facing", "W")
        self.type_into("style-height", "40")
        self.wait_for(lambda: ("style-height", "40") in self.link_pairs("svg") and self.drawn(),
                      "the west wall drawn")
        self.type_into("facing", "S30W")
        note = self.find("style-height-message")
        self.wait_for(lambda: pattern(self.french["Not used on this face: %s"]).fullmatch(note.text)
                      and self.drawn(), f"the note (shown: {note.text!r})")
        self.assertNotIn("style-height", dict(self.link_pairs("svg")))

    def test_the_language_menu_reloads_the_page_in_german_with_what_was_typed(self):
        menu = Select(self.find("language"))
        self.assertEqual([o.text for o in menu.options],
                         ["English", "Français", "Deutsch", "Italiano", "Español"])
        self.assertEqual(menu.first_selected_option.get_attribute("value"), "fr")
        self.type_into("latitude", "12.34")
        self.choose("plane", "vertical")
        self.type_into("facing", "SW")
        menu.select_by_value("de")
        self.wait_for(lambda: self.driver.execute_script(
            "return document.documentElement.lang == 'de' && document.querySelector('#preview svg')"),
            "the page in German, its plate drawn")
        self.assertEqual([self.find(name).get_attribute("value")
                          for name in ("latitude", "plane", "facing")], ["12.34", "vertical", "SW"])
        self.assertEqual(self.find("preview-title").text, catalog("de").gettext("Preview"))
        self.assertIn(("lang", "de"), self.link_pairs("svg"))

    def test_the_downloads_are_french_plates_with_french_names(self):
        self.assertIn("--lang fr", self.find("command").text.replace("\n", " "))
        name = self.french["dial"]
        for extension in ("svg", "pdf"):
            with self.subTest(extension):
                pairs = self.link_pairs(extension)
                self.assertIn(("lang", "fr"), pairs)
                href = self.find(f"download-{extension}").get_attribute("href")
                with urllib.request.urlopen(href, timeout=60) as answer:
                    body, disposition = answer.read(), answer.headers["Content-Disposition"]
                self.assertIn(name if name.isascii() else urllib.parse.quote(name) + "-",
                              disposition)
                status, stderr, expected = command_line_file(pairs, extension, self.folder.name)
                self.assertEqual(status, 0, stderr)
                self.assertTrue(body == expected, f"{len(body)} bytes, {len(expected)} written")


class PhoneTest(unittest.TestCase):
    """The designer on a phone's screen, 390 by 844 CSS pixels, as a phone shows pages."""

    WIDTH, HEIGHT = 390, 844

    @classmethod
    def setUpClass(cls):
        cls.server = Server().__enter__()
        cls.driver, cls.profile = browser.start()
        cls.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": cls.WIDTH, "height": cls.HEIGHT, "deviceScaleFactor": 3, "mobile": True})

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.profile.cleanup()
        cls.server.__exit__()

    def setUp(self):
        self.driver.get(self.server.url)
        self.wait_for(lambda: self.driver.find_elements(By.CSS_SELECTOR, "#preview svg"),
                      "the first preview")
        self.assertEqual(self.driver.execute_script("return innerWidth"), self.WIDTH)

    def wait_for(self, condition, what):
        return WebDriverWait(self.driver, WAIT_S, poll_frequency=0.1).until(
            lambda _: condition(), message=f"waited {WAIT_S} s for {what}")

    def box(self, selector):
        """The page box of the first element the selector finds: left, top, right, bottom."""
        return self.driver.execute_script(
            "const r = document.querySelector(arguments[0]).getBoundingClientRect();"
            "return [r.left + scrollX, r.top + scrollY, r.right + scrollX, r.bottom + scrollY];",
            selector)

    def test_the_preview_comes_first_near_the_top(self):
        preview, form = self.box("#preview"), self.box("#designer")
        self.assertLess(preview[1], self.HEIGHT / 3, "the preview's top in the first screen")
        self.assertLess(preview[3], form[1], "the preview above the form")
        self.assertLessEqual(preview[2], self.WIDTH, "the preview within the screen")

    def test_every_control_is_big_enough_to_touch(self):
        # Every field shown: a tilted face, a meridian, a checked box, the suggestions.
        Select(self.driver.find_element(By.ID, "plane")).select_by_value("tilted")
        Select(self.driver.find_element(By.ID, "time-from")).select_by_value("meridian")
        self.driver.find_element(By.ID, "mean-time").click()
        self.driver.find_element(By.ID, "place-search").send_keys("San")
        self.wait_for(lambda: self.driver.find_elements(By.CSS_SELECTOR,
                                                        "#place-suggestions li"),
                      "the suggestions")
        small = self.driver.execute_script(
            "const controls = document.querySelectorAll('input:not([type=hidden]), select, "
            "button, a[href], #place-suggestions li');"
            "return [...controls].filter(c => c.getClientRects().length).map(c => {"
            "  const r = c.getBoundingClientRect();"
            "  return [c.id || c.textContent.slice(0, 20), Math.round(r.width),"
            "          Math.round(r.height)]; }).filter(([, w, h]) => w < 44 || h < 44);")
        self.assertEqual(small, [], "controls smaller than 44 px: [name, width, height]")

    def test_no_label_is_wrapped_under_its_box_or_cut_by_its_choice(self):
        for check in self.driver.find_elements(By.CSS_SELECTOR, ".field.check"):
            box = check.find_element(By.CSS_SELECTOR, "input").rect
            label = check.find_element(By.CSS_SELECTOR, "label").rect
            with self.subTest(label=check.text):
                self.assertGreaterEqual(label["x"], box["x"] + box["width"], "beside its box")
                self.assertLess(label["y"], box["y"] + box["height"], "not under its box")
        # Each choice's text of each box shown fits beside the arrow (some 24 px).
        cut = self.driver.execute_script(
            "const pen = document.createElement('canvas').getContext('2d'); const cut = [];"
            "for (const s of document.querySelectorAll('select')) {"
            "  if (!s.getClientRects().length) continue;"
            "  const style = getComputedStyle(s); pen.font = style.font;"
            "  const room = s.clientWidth - parseFloat(style.paddingLeft)"
            "               - parseFloat(style.paddingRight) - 24;"
            "  for (const o of s.options)"
            "    if (pen.measureText(o.text).width > room) cut.push(s.id + ': ' + o.text); }"
            "return cut;")
        self.assertEqual(cut, [])

    def test_the_command_line_breaks_between_options(self):
        Select(self.driver.find_element(By.ID, "plane")).select_by_value("vertical")
        for element_id, text in [("facing", "S30W"), ("nodus-height", "40"),
                                 ("longitude", "0\u00b07'")]:
            field = self.driver.find_element(By.ID, element_id)
            field.clear()
            field.send_keys(text)
        Select(self.driver.find_element(By.ID, "date-lines")).select_by_value("zodiac")
        command = self.driver.find_element(By.ID, "command")
        self.assertEqual(command.text.replace("\n", " "),
                         "umbrastellacorn-plate --latitude 51.5N --longitude '0\u00b07'\\''W' "
                         "--plane vertical --facing S30W --nodus-height 40 --date-lines zodiac "
                         "-o plate.pdf")
        lines = self.driver.execute_script(
            "const pre = document.getElementById('command');"
            "if (pre.scrollWidth > pre.clientWidth) return 'wider than its box';"
            "const tops = new Set();"
            "for (const piece of pre.querySelectorAll('span')) {"
            "  const rects = piece.getClientRects();"
            "  if (rects.length != 1) return 'broken inside ' + piece.textContent;"
            "  tops.add(Math.round(rects[0].top)); }"
            "return tops.size;")
        self.assertIsInstance(lines, int, lines)
        self.assertGreater(lines, 2, "wrapped onto several lines")


if __name__ == "__main__":
    unittest.main()
