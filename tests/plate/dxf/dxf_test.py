"""The DXF read back by a real DXF library (ezdxf): its audit finds nothing wrong, the
layers are the SVG's, and every hour line, date line and text is where the JSON puts it,
with y upward. PLATE_PROGRAM names the program."""

import collections
import json
import math
import os
import re
import subprocess
import tempfile
import unittest

import ezdxf

PROGRAM = os.environ.get("PLATE_PROGRAM", "")
TOLERANCE_MM = 0.001

OPTION_SETS = {
    "London": ["--latitude", "51.5", "--longitude", "-0.12", "--zone", "0"],
    "Sydney, circle, zodiac, mean time": [
        "--latitude", "33.87S", "--longitude", "151.21E", "--zone", "+10", "--shape", "circle",
        "--date-lines", "zodiac", "--mean-time", "--eot-table", "clock"],
    "wall facing S30W": [
        "--latitude", "52", "--longitude", "5", "--zone", "+1", "--plane", "vertical",
        "--facing", "S30W", "--nodus-height", "40", "--date-lines", "solstices",
        "--hours", "italian,babylonian,temporal", "--altitude-lines", "15"],
    "equatorial, both faces": [
        "--latitude", "51.5", "--longitude", "-0.12", "--zone", "0", "--plane", "equatorial",
        "--nodus-height", "20", "--date-lines", "solstices", "--hours", "babylonian",
        "--azimuth-lines", "30"],
}


def written(options, extension, folder):
    path = os.path.join(folder, "plate." + extension)
    run = subprocess.run([PROGRAM, *options, "--year", "2026", "-o", path],
                         capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        raise AssertionError(f"{options} -o .{extension}: status {run.returncode}\n{run.stderr}")
    return path


def runs(points, breaks):
    """A curve's runs of two points or more, cut where breaks says."""
    cuts = [0, *(breaks or []), len(points)]
    return [points[a:b] for a, b in zip(cuts, cuts[1:]) if b - a >= 2]


Plate = collections.namedtuple("Plate", "options data svg_layers raw doc")


def faces(data):
    return [data, data["lower_face"]] if "lower_face" in data else [data]


class DxfTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="plate-dxf-")
        cls.plates = {}
        for name, options in OPTION_SETS.items():
            with open(written(options, "json", cls.folder.name)) as f:
                data = json.load(f)
            with open(written(options, "svg", cls.folder.name)) as f:
                svg_layers = re.findall(r'<g id="([^"]+)"', f.read())
            dxf_path = written(options, "dxf", cls.folder.name)
            with open(dxf_path, "rb") as f:
                raw = f.read()
            cls.plates[name] = Plate(options, data, svg_layers, raw, ezdxf.readfile(dxf_path))

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def flipped(self, data, point):
        return (point[0], data["sheet"]["height"] - point[1])

    def assert_near(self, got, expected, what):
        self.assertTrue(math.dist((got[0], got[1]), expected) <= TOLERANCE_MM,
                        f"{what}: {got} against {expected}")

    def test_audit_finds_nothing_and_the_header_is_r12_in_millimetres(self):
        for name, (_, data, _, raw, doc) in self.plates.items():
            with self.subTest(name):
                auditor = doc.audit()
                self.assertEqual([e.message for e in auditor.errors], [])
                self.assertEqual([e.message for e in auditor.fixes], [])
                self.assertTrue(raw.isascii())
                self.assertEqual(doc.dxfversion, "AC1009")
                self.assertEqual(doc.header["$INSUNITS"], 4)
                self.assertEqual(doc.header["$MEASUREMENT"], 1)
                width, height = data["sheet"]["width"], data["sheet"]["height"]
                self.assert_near(doc.header["$LIMMAX"], (width, height), "$LIMMAX")
                low, high = doc.header["$EXTMIN"], doc.header["$EXTMAX"]
                self.assertTrue(
                    0 <= low[0] < high[0] <= width and 0 <= low[1] < high[1] <= height,
                    f"extents {low} {high} on a sheet of {width} x {height}")
                self.assertNotIn(b"\n-0.0000\n", raw)

    def test_layers_are_the_svgs_each_with_its_own_colour(self):
        for name, (_, _, svg_layers, _, doc) in self.plates.items():
            with self.subTest(name):
                colours = {layer.dxf.name: layer.dxf.color for layer in doc.layers}
                self.assertEqual([n for n in colours if n not in ("0", "Defpoints")], svg_layers)
                used = [colours[n] for n in svg_layers]
                self.assertEqual(len(set(used)), len(used), dict(zip(svg_layers, used)))
                self.assertEqual({e.dxf.layer for e in doc.modelspace()} - set(svg_layers), set())

    def test_hour_lines_are_lines_or_figures_of_eight_on_the_jsons_points(self):
        for name, (options, data, _, _, doc) in self.plates.items():
            with self.subTest(name):
                lines = [line for face in faces(data) for line in face["lines"]]
                straight = [line for line in lines if "points" not in line]
                curves = [line for line in lines if "points" in line]
                self.assertEqual(len(straight) == 0, "--mean-time" in options)
                entities = doc.modelspace().query('LINE[layer=="hour-lines"]')
                self.assertEqual(len(entities), len(straight))
                for line, entity in zip(straight, entities):
                    time = line["time"]
                    self.assert_near(entity.dxf.start, self.flipped(data, line["from"]), time)
                    self.assert_near(entity.dxf.end, self.flipped(data, line["to"]), time)
                self.assert_polylines_are_the_runs(data, doc, "hour-lines", curves)

    def test_a_round_plate_is_its_edge_and_the_bands_inner_edge_as_circles(self):
        _, data, _, _, doc = self.plates["Sydney, circle, zodiac, mean time"]
        x0, y0, x1, y1 = data["plate"]["bounds"]
        size, band = data["plate"]["size"], data["plate"]["band"]
        circles = doc.modelspace().query('CIRCLE[layer=="outline"]')
        self.assertEqual([round(c.dxf.radius, 3) for c in circles],
                         [round(size / 2, 3), round(size / 2 - band, 3)])
        for circle in circles:
            self.assert_near(circle.dxf.center, self.flipped(data, ((x0 + x1) / 2, (y0 + y1) / 2)),
                             "centre")

    def test_date_lines_are_polylines_on_the_jsons_points(self):
        for name, (options, data, _, _, doc) in self.plates.items():
            with self.subTest(name):
                curves = [curve for face in faces(data)
                          for curve in face.get("declination_lines", [])]
                self.assertEqual(len(curves) > 0, "--date-lines" in options)
                self.assert_polylines_are_the_runs(data, doc, "date-lines", curves)

    def test_other_hours_and_the_suns_lines_are_polylines_on_the_jsons_pieces(self):
        sets = {"italian-hours": ("hour_curves", "italian"),
                "babylonian-hours": ("hour_curves", "babylonian"),
                "temporal-hours": ("hour_curves", "temporal"),
                "altitude-lines": ("altitude_lines", None), "azimuth-lines": ("azimuth_lines", None)}
        drawn = set()
        for name, (options, data, svg_layers, _, doc) in self.plates.items():
            given = dict(zip(options, options[1:]))
            for layer, (key, system) in sets.items():
                with self.subTest(name, layer=layer):
                    pieces = [piece for face in faces(data) for piece in face.get(key, [])
                              if system is None or piece["system"] == system]
                    asked = (system in given.get("--hours", "").split(",") if system
                             else "--" + layer in given)
                    self.assertEqual(layer in svg_layers, asked)
                    drawn.update([layer] if pieces else [])
                    self.assert_polylines_are_the_runs(data, doc, layer, pieces)
        self.assertEqual(drawn, set(sets))

    def assert_polylines_are_the_runs(self, data, doc, layer, curves):
        expected = [run for curve in curves for run in runs(curve["points"], curve.get("breaks"))]
        polylines = doc.modelspace().query(f'POLYLINE[layer=="{layer}"]')
        self.assertEqual(len(polylines), len(expected), layer)
        for run, polyline in zip(expected, polylines):
            vertices = list(polyline.points())
            self.assertEqual(len(vertices), len(run), layer)
            self.assertFalse(polyline.is_closed)
            for vertex, point in zip(vertices, run):
                self.assert_near(vertex, self.flipped(data, point), layer)

    def test_texts_are_the_jsons_in_their_boxes_upright_and_aligned(self):
        for name, (_, data, _, _, doc) in self.plates.items():
            with self.subTest(name):
                texts = doc.modelspace().query("TEXT")
                self.assertEqual(
                    [(t.dxf.layer, ezdxf.decode_dxf_unicode(t.dxf.text)) for t in texts],
                    [(t["layer"], t["text"]) for t in data["texts"]])
                numbers = {line.get("label", "") for face in faces(data) for line in face["lines"]}
                self.assertTrue(numbers - {""} <= {t.dxf.text for t in texts}, numbers)
                for text, expected in zip(texts, data["texts"]):
                    self.assert_placed(data, text, expected["box"])

    def assert_placed(self, data, text, box):
        """The text's ink stands on its baseline's upper side, and its alignment point is at
        the start, middle or end of its box along the baseline."""
        turn = math.radians(text.dxf.rotation)
        along, up = (math.cos(turn), math.sin(turn)), (-math.sin(turn), math.cos(turn))
        x0, y0 = self.flipped(data, box[:2])
        x1, y1 = self.flipped(data, box[2:])
        anchor = text.dxf.align_point if text.dxf.halign else text.dxf.insert
        offset = ((x0 + x1) / 2 - anchor[0], (y0 + y1) / 2 - anchor[1])
        length = abs((x1 - x0) * along[0]) + abs((y1 - y0) * along[1])
        shown = f"{text.dxf.text!r} on {text.dxf.layer}"
        self.assertGreater(offset[0] * up[0] + offset[1] * up[1], 0, shown)
        expected = {0: length / 2, 1: 0, 2: -length / 2}[text.dxf.halign]
        # The box is the ink's, which stands off the alignment point by the glyphs' side
        # bearings: a few hundredths of an em.
        self.assertAlmostEqual(offset[0] * along[0] + offset[1] * along[1], expected,
                               delta=0.05 * length + 0.15 * text.dxf.height, msg=shown)

    def test_numbers_are_as_tall_as_their_ink(self):
        """The DXF's text height is the font's capital height, which digits of flat tops and
        bottoms (1, 4, 7) stand."""
        for name, (_, data, _, _, doc) in self.plates.items():
            with self.subTest(name):
                labels = zip(doc.modelspace().query("TEXT"), data["texts"])
                numbers = [(t, j["box"]) for t, j in labels
                           if j["text"] and set(j["text"]) <= set("147")]
                self.assertGreater(len(numbers), 5)
                for text, box in numbers:
                    ink = box[3] - box[1] if text.dxf.rotation in (0, 180) else box[2] - box[0]
                    self.assertAlmostEqual(text.dxf.height, ink, delta=0.01 * ink,
                                           msg=text.dxf.text)


if __name__ == "__main__":
    unittest.main()
