"""The DXF opened by a real CAD program: LibreCAD's converter prints it to a PDF at scale
1:1, and the page shows the plate at its true size in millimetres. Skipped where LibreCAD
or pdftoppm is missing. PLATE_PROGRAM names the program."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

PROGRAM = os.environ.get("PLATE_PROGRAM", "")
SKIP_STATUS = 77  # CTest's SKIP_RETURN_CODE
# LibreCAD waits on a dialog for a file it cannot read.
CONVERT_LIMIT_S = 60

PLATES = {
    "London, 180 mm square": (["--latitude", "51.5", "--longitude", "-0.12", "--zone", "0"], 180),
    "Sydney, 150 mm circle, zodiac, mean time": (
        ["--latitude", "33.87S", "--longitude", "151.21E", "--zone", "+10", "--shape", "circle",
         "--size", "150", "--date-lines", "zodiac", "--mean-time"], 150),
}


def skip_unless_tools():
    for tool in ("librecad", "pdftoppm"):
        if not shutil.which(tool):
            print(f"SKIPPED: {tool} is not installed (Debian packages librecad, poppler-utils)")
            sys.exit(SKIP_STATUS)


def dark_columns(pgm):
    """(width, height, first and last column with a dark pixel) of a binary PGM."""
    magic, size, _, pixels = pgm.split(b"\n", 3)
    assert magic == b"P5", magic
    width, height = map(int, size.split())
    dark = [x for x in range(width) if any(pixels[y * width + x] < 128 for y in range(height))]
    return width, height, (dark[0], dark[-1]) if dark else None


class LibreCadTest(unittest.TestCase):
    def test_librecad_prints_the_plate_at_true_scale(self):
        for name, (options, size_mm) in PLATES.items():
            with self.subTest(name), tempfile.TemporaryDirectory(prefix="plate-dxf-") as folder:
                dxf = os.path.join(folder, "plate.dxf")
                run = subprocess.run([PROGRAM, *options, "--year", "2026", "-o", dxf],
                                     capture_output=True, text=True, timeout=120)
                self.assertEqual(run.returncode, 0, run.stderr)
                # Centred on its A4 page at 1:1; its settings go to the folder, not home.
                environment = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=folder,
                                   XDG_CONFIG_HOME=os.path.join(folder, "config"))
                run = subprocess.run(["librecad", "dxf2pdf", "-c", "-s", "1", "-t", folder, dxf],
                                     capture_output=True, text=True, env=environment,
                                     timeout=CONVERT_LIMIT_S)
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                pdf = os.path.join(folder, "plate.pdf")
                self.assertTrue(os.path.exists(pdf), run.stdout + run.stderr)
                # One pixel a millimetre.
                pgm = subprocess.run(["pdftoppm", "-r", "25.4", "-gray", "-singlefile", pdf],
                                     capture_output=True, check=True, timeout=60).stdout
                width, height, columns = dark_columns(pgm)
                self.assertEqual((width, height), (210, 298))
                self.assertIsNotNone(columns, "the page is blank")
                self.assertAlmostEqual(columns[1] - columns[0], size_mm, delta=2, msg=columns)


if __name__ == "__main__":
    skip_unless_tools()
    unittest.main()
