"""scripts/star-thresholds: the level table rewrite keeps every byte but the
star columns of the chosen rows, and the thresholds follow the bot's wins."""
import importlib.machinery
import importlib.util
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")
TOOL = os.path.join(SCRIPTS, "star-thresholds")


def load_tool():
    loader = importlib.machinery.SourceFileLoader("star_thresholds", TOOL)
    spec = importlib.util.spec_from_loader("star_thresholds", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


tool = load_tool()

COLUMNS = ["id", "blue", "yellow", "red", "purple", "green", "brown", "hero_red", "hero_blue", "hero_yellow",
           "hero_purple", "steps", "star1", "star2", "star3", "star4", "bar3", "bar4"]
HEADER = ",".join(c + ":integer" for c in COLUMNS) + ",goal:integer,map:string,name:string,note:string"


def row(level, stars, map_name, note, steps=20):
    return ",".join(str(v) for v in [level, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, steps] + stars) + \
        f",30,{map_name},Level {level},{note}"


def table(newline="\n"):
    # Level 2's note spans two lines, the second looking like a row of its own.
    lines = [HEADER,
             row(1, [100, 200, 300, 0, 330, 0], "level_1.tmx", '"commas, ""quotes"", all kept"'),
             row(2, [100, 200, 300, 400, 330, 440], "level_2.tmx", '"two lines:'),
             '3,1,1,1,1,0,0,0,0,0,0,20,1,2,3,0,4,0 stays inside the note"',
             row(3, [5, 6, 7, 0, 8, 0], "level_3.tmx", "plain"),
             row(10001, [9, 9, 9, 0, 9, 0], "-", "no map yet")]
    return newline.join(lines) + newline


class RewriteTest(unittest.TestCase):
    def test_only_the_chosen_rows_star_columns_change(self):
        for newline in ("\n", "\r\n"):
            with self.subTest(newline=repr(newline)):
                before = table(newline)
                after = tool.rewrite(before, {3: [1000, 2000, 3000, 0, 3500, 0]})
                want = before.replace(row(3, [5, 6, 7, 0, 8, 0], "level_3.tmx", "plain"),
                                      row(3, [1000, 2000, 3000, 0, 3500, 0], "level_3.tmx", "plain"))
                self.assertNotEqual(before, want)
                self.assertEqual(after, want)

    def test_a_line_inside_a_quoted_note_is_no_row(self):
        self.assertEqual(sorted(tool.star_columns(table())), [1, 2, 3, 10001])
        after = tool.rewrite(table(), {2: [1, 2, 3, 4, 5, 6]})
        self.assertIn("3,1,1,1,1,0,0,0,0,0,0,20,1,2,3,0,4,0 stays inside the note", after)
        self.assertEqual(tool.star_columns(after)[2], [1, 2, 3, 4, 5, 6])
        self.assertEqual(tool.star_columns(after)[3], [5, 6, 7, 0, 8, 0])

    def test_bad_tables_and_unknown_levels_are_refused(self):
        cases = {
            "unknown level": (table(), {4: [1, 2, 3, 0, 4, 0]}),
            "star columns moved": (table().replace("star1:integer,star2", "star2:integer,star1"), {1: [1] * 6}),
            "text in a number column": (table().replace("1,1,1,1,1,0,0", "1,x,1,1,1,0,0", 1), {1: [1] * 6}),
            "truncated row": (table() + "7,1,1\n", {1: [1] * 6}),
        }
        for name, (text, columns) in cases.items():
            with self.subTest(name):
                with self.assertRaises(SystemExit):
                    tool.rewrite(text, columns)


class ThresholdsTest(unittest.TestCase):
    def test_percentiles_rounding_and_bars(self):
        scores = [1000 * k for k in range(1, 101)]  # 1000..100000
        cases = [
            # percentiles, fourth, expected star1..star4, bar3, bar4
            ((40, 70, 90), None, [41000, 71000, 91000, 0, 100000, 0]),
            ((40, 70, 90), 97, [41000, 71000, 91000, 98000, 100000, 108000]),
            ((0, 50, 100), None, [1000, 51000, 100000, 0, 110000, 0]),
        ]
        for percentiles, fourth, want in cases:
            with self.subTest(percentiles=percentiles, fourth=fourth):
                self.assertEqual(tool.thresholds(scores, percentiles, fourth), want)

    def test_stars_always_rise(self):
        # Every win with one score still gives four distinct, rising thresholds.
        got = tool.thresholds([12345] * 50, (40, 70, 90), 97)
        self.assertEqual(got[:4], [12500, 13000, 13500, 14000])
        self.assertGreater(got[4], got[2])
        self.assertGreater(got[5], got[3])
        self.assertEqual(tool.thresholds([10], (40, 70, 90), None)[:3], [500, 1000, 1500])


FAKE_BOT = textwrap.dedent('''\
    #!/usr/bin/env python3
    # Reports greedy games as larder-bot does: level 1 wins with scores 1000*seed,
    # level 2 wins with scores 500*seed, level 3 never wins.
    import sys
    a = sys.argv
    level, seed, games = (int(a[a.index(k) + 1]) for k in ("--level", "--seed", "--games"))
    for k in range(games):
        s = seed + k
        state = "lost" if level == 3 else "won"
        score = {1: 1000 * s, 2: 500 * s}.get(level, 10)
        print(f"game {k + 1}: seed {s} {state} score {score} stars 0 steps 1 moves 5 frames 9 hash ab")
    ''')


class ToolTest(unittest.TestCase):
    def run_tool(self, folder, levels):
        bot = os.path.join(folder, "bot")
        with open(bot, "w") as f:
            f.write(FAKE_BOT)
        os.chmod(bot, 0o755)
        return subprocess.run([sys.executable, TOOL, bot, "--content", folder, "--levels", levels,
                               "--games", "100", "--jobs", "1"], capture_output=True, text=True)

    def make_content(self, folder):
        os.makedirs(os.path.join(folder, "tables"))
        with open(os.path.join(folder, "tables", "level.csv"), "w", newline="") as f:
            f.write(table())

    def read_table(self, folder):
        with open(os.path.join(folder, "tables", "level.csv"), newline="") as f:
            return f.read()

    def test_levels_in_range_are_set_from_their_games(self):
        with tempfile.TemporaryDirectory() as folder:
            self.make_content(folder)
            done = self.run_tool(folder, "1-2")
            self.assertEqual(done.returncode, 0, done.stderr)
            rows = tool.star_columns(self.read_table(folder))
            self.assertEqual(rows[1], [41000, 71000, 91000, 0, 100000, 0])
            # Level 2 offers a fourth star: it keeps one, from the 97th percentile.
            self.assertEqual(rows[2], [20500, 35500, 45500, 49000, 50000, 54000])
            self.assertEqual(rows[3], [5, 6, 7, 0, 8, 0])
            self.assertEqual(rows[10001], [9, 9, 9, 0, 9, 0])

    def test_a_level_never_won_keeps_its_row_and_fails(self):
        with tempfile.TemporaryDirectory() as folder:
            self.make_content(folder)
            done = self.run_tool(folder, "1-3")
            self.assertEqual(done.returncode, 1)
            self.assertIn("level(s) 3", done.stderr)
            rows = tool.star_columns(self.read_table(folder))
            self.assertEqual(rows[3], [5, 6, 7, 0, 8, 0])
            self.assertEqual(rows[1][0], 41000)

    def test_a_range_without_designed_levels_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            self.make_content(folder)
            for levels in ("10001-10015", "5-4", "x"):
                with self.subTest(levels=levels):
                    done = self.run_tool(folder, levels)
                    self.assertNotEqual(done.returncode, 0)
                    self.assertIn("--levels", done.stderr)
                    self.assertEqual(self.read_table(folder), table())


if __name__ == "__main__":
    unittest.main()
