"""scripts/win-rate-curve: reads the designed and measured curves, refuses
bad lines with their place, and lays both stages' levels side by side."""
import importlib.machinery
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "win-rate-curve")
loader = importlib.machinery.SourceFileLoader("win_rate_curve", TOOL)
spec = importlib.util.spec_from_loader("win_rate_curve", loader)
curve = importlib.util.module_from_spec(spec)
loader.exec_module(curve)

TARGETS = "# curve\nband 8\nseeds 200\ngate-seeds 8\n1 95\n2 90 # easy\n3 60\nsp 1 80\nsp 2 70\n"
MEASURED = ("# level steps won/games rate p25 p50 p90 moves\n"
            "1 15 190/200 95.0% 1 2 3 4\n3 20 100/200 50.0% 1 2 3 4\n10001 15 150/200 75.0% 1 2 3 4\n")


class CurveTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)

    def write(self, name, text):
        path = os.path.join(self.folder, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def test_both_files_are_read_by_stage(self):
        band, normal, special = curve.read_targets(self.write("t.txt", TARGETS))
        self.assertEqual((band, normal, special), (8.0, {1: 95.0, 2: 90.0, 3: 60.0}, {1: 80.0, 2: 70.0}))
        self.assertEqual(curve.read_measured(self.write("m.txt", MEASURED)), {1: 95.0, 3: 50.0, 10001: 75.0})
        # A level without a measurement keeps its target; the band stays within 0..100.
        rows = curve.data({1: 95.0, 2: 5.0}, {1: 93.5}, 8).splitlines()[1:]
        self.assertEqual(rows, ["1 95.0 87.0 100.0 93.5", "2 5.0 0.0 13.0 ?"])

    def test_bad_lines_are_refused_with_their_place(self):
        cases = [("t.txt", TARGETS + "4 ninety\n", "t.txt:10:", curve.read_targets),
                 ("t.txt", "sp 1\n", "t.txt:1:", curve.read_targets),
                 ("m.txt", MEASURED + "5 15 x\n", "m.txt:5:", curve.read_measured)]
        for name, text, place, read in cases:
            with self.subTest(text=text.splitlines()[-1]):
                with self.assertRaises(SystemExit) as caught:
                    read(self.write(name, text))
                self.assertIn(place, str(caught.exception))

    @unittest.skipUnless(shutil.which("gnuplot"), "gnuplot is not installed (scripts/packages.txt)")
    def test_the_picture_is_drawn(self):
        out = os.path.join(self.folder, "curve.png")
        done = subprocess.run([sys.executable, TOOL, "--targets", self.write("t.txt", TARGETS), "--measured",
                               self.write("m.txt", MEASURED), "--out", out], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(out, "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")


if __name__ == "__main__":
    unittest.main()
