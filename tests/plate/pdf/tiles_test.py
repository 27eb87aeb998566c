"""A sheet larger than the paper, read back from the PDF as a person tapes its pages
together: every word on a tile stands where it stands on the whole sheet (the same plate
with --paper plate) moved by one shift for the page; neighbouring tiles overlap by 10 mm;
the grid is the least that covers the sheet's ink, and the tiles left out are those with
no ink. poppler's pdftotext and pdftoppm read the files. PLATE_PROGRAM names the program."""

import collections
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

PROGRAM = os.environ.get("PLATE_PROGRAM", "")
MM = 25.4 / 72  # millimetres a point
OVERLAP_MM = 10
MARGIN_MM = 10
WORD = re.compile(r'<page width="([\d.]+)" height="([\d.]+)">|'
                  r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>')


def written(folder, name, options):
    path = os.path.join(folder, name)
    run = subprocess.run([PROGRAM, *options, "--year", "2026", "-o", path],
                         capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        raise AssertionError(f"{options}: status {run.returncode}\n{run.stderr}")
    return path


def pages_of(pdf):
    """Each page's size and words, in millimetres: (width, height, [(text, x0, y0, x1, y1)])."""
    html = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True,
                          check=True).stdout
    pages = []
    for m in WORD.finditer(html):
        if m.group(1):
            pages.append((float(m.group(1)) * MM, float(m.group(2)) * MM, []))
        else:
            box = [float(m.group(i)) * MM for i in range(3, 7)]
            pages[-1][2].append((m.group(7), *box))
    return pages


def ink_rows_and_columns(pdf, folder, px_per_mm):
    """The whole sheet's raster: for each row and column of pixels, whether it holds ink."""
    base = os.path.join(folder, "whole")
    subprocess.run(["pdftoppm", "-gray", "-r", str(px_per_mm * 25.4), "-singlefile", pdf, base],
                   check=True)
    with open(base + ".pgm", "rb") as f:
        data = f.read()
    magic, width, height, _, pixels = data.split(maxsplit=4)
    width, height = int(width), int(height)
    return pixels, width, height


class Tiles(unittest.TestCase):
    def setUp(self):
        if not PROGRAM or not shutil.which("pdftotext") or not shutil.which("pdftoppm"):
            self.skipTest("needs PLATE_PROGRAM and poppler-utils")
        self.folder = tempfile.mkdtemp()
        # A plate of 360 mm on A4, whose printable area is 190 x 277 mm: nearly twice its
        # width, so two columns of tiles; the notes and template below it.
        london = ["--latitude", "51.5", "--longitude", "-0.12", "--zone", "0", "--size", "360"]
        self.tiles = pages_of(written(self.folder, "tiles.pdf", london + ["--paper", "a4"]))
        self.whole_pdf = written(self.folder, "whole.pdf", london + ["--paper", "plate"])
        self.whole = pages_of(self.whole_pdf)
        with open(written(self.folder, "whole.json", london)) as f:
            self.numbers = {t["text"] for t in json.load(f)["texts"]
                            if re.fullmatch(r"[+\u2212-]?\d[\w.]*", t["text"])}

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def shifts(self):
        """Each tile page's shift from the sheet to the page, its window's words, and its place."""
        sheet_words = collections.defaultdict(list)
        for text, x0, y0, x1, y1 in self.whole[0][2]:
            sheet_words[text].append((x0, y0))
        found = []
        for number, (width, height, words) in enumerate(self.tiles[1:], start=2):
            label = " ".join(w[0] for w in words if w[2] > height - MARGIN_MM)
            place = re.search(r"row (\d+) of (\d+), column (\d+) of (\d+)", label)
            self.assertIsNotNone(place, f"page {number}: {label!r}")
            inside = [w for w in words if w[1] >= MARGIN_MM and w[3] <= width - MARGIN_MM and
                      w[2] >= MARGIN_MM and w[4] <= height - MARGIN_MM]
            votes = collections.Counter()
            for text, x0, y0, _, _ in inside:
                for sx, sy in sheet_words.get(text, []):
                    votes[(round(x0 - sx, 1), round(y0 - sy, 1))] += 1
            self.assertTrue(votes, f"page {number}: no word of the sheet")
            (dx, dy), _ = votes.most_common(1)[0]
            found.append((dx, dy, inside, tuple(int(g) for g in place.groups()), width, height))
        return found, sheet_words

    def test_every_word_of_a_tile_is_the_sheets_moved_by_one_shift(self):
        found, sheet_words = self.shifts()
        for dx, dy, inside, place, _, _ in found:
            for text, x0, y0, _, _ in inside:
                near = min((abs(x0 - dx - sx) + abs(y0 - dy - sy) for sx, sy in sheet_words.get(text, [])),
                           default=99)
                self.assertLess(near, 0.1, f"{place}: {text!r} at {x0:.2f} {y0:.2f}")

    def test_neighbours_overlap_by_ten_millimetres_and_every_number_is_printed(self):
        found, _ = self.shifts()
        rows, columns = found[0][3][1], found[0][3][3]
        self.assertEqual(len({f[3] for f in found}), len(found), "each place once")
        by_column = collections.defaultdict(set)
        by_row = collections.defaultdict(set)
        for dx, dy, _, (row, _, column, _), width, height in found:
            by_column[column].add(dx)
            by_row[row].add(dy)
            window = (width - 2 * MARGIN_MM, height - 2 * MARGIN_MM)
        for shifts in list(by_column.values()) + list(by_row.values()):
            self.assertLess(max(shifts) - min(shifts), 0.15, "one shift a column and a row")
        for c in range(1, columns):
            if c in by_column and c + 1 in by_column:
                step = min(by_column[c]) - min(by_column[c + 1])
                self.assertAlmostEqual(step, window[0] - OVERLAP_MM, delta=0.15)
        for r in range(1, rows):
            if r in by_row and r + 1 in by_row:
                step = min(by_row[r]) - min(by_row[r + 1])
                self.assertAlmostEqual(step, window[1] - OVERLAP_MM, delta=0.15)
        # Every number of the sheet whole on some tile (a line of notes wider than the
        # overlap may be cut between two tiles, and is read across the join).
        for text, x0, y0, x1, y1 in self.whole[0][2]:
            if text not in self.numbers:
                continue
            on = any(dx + x0 >= MARGIN_MM - 0.05 and dx + x1 <= width - MARGIN_MM + 0.05 and
                     dy + y0 >= MARGIN_MM - 0.05 and dy + y1 <= height - MARGIN_MM + 0.05
                     for dx, dy, _, _, width, height in found)
            self.assertTrue(on, f"{text!r} at {x0:.1f} {y0:.1f} on no tile")

    def test_the_grid_is_the_least_over_the_ink_and_only_blank_tiles_are_left_out(self):
        found, _ = self.shifts()
        rows, columns = found[0][3][1], found[0][3][3]
        self.assertEqual(columns, 2)
        px = 4  # pixels a millimetre
        pixels, width, height = ink_rows_and_columns(self.whole_pdf, self.folder, px)
        ink_rows = [y for y in range(height) if min(pixels[y * width:(y + 1) * width]) < 200]
        ink_columns = [x for x in range(width) if min(pixels[x::width]) < 200]
        extent = ((ink_columns[-1] - ink_columns[0]) / px, (ink_rows[-1] - ink_rows[0]) / px)
        page_w, page_h = found[0][4], found[0][5]
        window = (page_w - 2 * MARGIN_MM, page_h - 2 * MARGIN_MM)
        for count, size, room in ((columns, extent[0], window[0]), (rows, extent[1], window[1])):
            self.assertGreaterEqual(count * (room - OVERLAP_MM) + OVERLAP_MM, size - 1)
            self.assertLess((count - 1) * (room - OVERLAP_MM) + OVERLAP_MM, size + 1)
        # Each cell's window on the sheet, from the shifts of its column and row.
        column_x = {f[3][2]: MARGIN_MM - f[0] for f in found}
        row_y = {f[3][0]: MARGIN_MM - f[1] for f in found}
        printed = {(f[3][0], f[3][2]) for f in found}
        self.assertEqual(len(self.tiles), 1 + len(printed))
        for r in range(1, rows + 1):
            for c in range(1, columns + 1):
                if c not in column_x or r not in row_y:
                    continue
                x0, y0 = column_x[c] + 0.5, row_y[r] + 0.5
                x1, y1 = x0 + window[0] - 1, y0 + window[1] - 1
                inked = any(min(pixels[y * width + int(x0 * px):y * width + int(x1 * px)]) < 200
                            for y in range(max(0, int(y0 * px)), min(height, int(y1 * px))))
                self.assertEqual((r, c) in printed, inked, f"row {r}, column {c}")


if __name__ == "__main__":
    result = unittest.main(exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
