"""Shared by the content scripts that play larder-bot games (scripts/win-rates,
scripts/star-thresholds): which levels the table holds, running the bot's
greedy games on one level and reading their results back."""
import csv
import re
import subprocess

LINE = re.compile(r"game \d+: seed \d+ (won|lost|hung) score (\d+) stars \d+ steps \d+ moves (\d+)")

# Normal levels are 1..9999, the special stage's are 10001 and up.
SPECIAL_FIRST = 10001


def quantile(values, q):
    """The value below which a share q of `values` lies (nearest rank from below)."""
    values = sorted(values)
    if not values:
        return 0
    return values[min(len(values) - 1, int(q * len(values)))]


def parse_range(text):
    """'A-B' or 'A' -> (A, B); a clear error for anything else."""
    parts = text.split("-")
    try:
        if len(parts) == 1:
            first = last = int(parts[0])
        elif len(parts) == 2:
            first, last = int(parts[0]), int(parts[1])
        else:
            raise ValueError
    except ValueError:
        raise SystemExit(f"--levels {text!r}: expected A-B (two level ids) or one id")
    if first > last:
        raise SystemExit(f"--levels {text!r}: the first id is above the last")
    return first, last


def designed_levels(content="content"):
    """{level id: steps} of every level row of content/tables/level.csv with a map
    (its "map" column neither empty nor "-")."""
    with open(content + "/tables/level.csv", newline="") as f:
        rows = list(csv.reader(f))
    names = [cell.split(":")[0] for cell in rows[0]] if rows else []
    if "map" not in names or "steps" not in names:
        raise SystemExit(f"{content}/tables/level.csv: no \"map\" or \"steps\" column in its first row")
    map_column, steps_column = names.index("map"), names.index("steps")
    steps = {}
    for cells in rows[1:]:
        if len(cells) > map_column and cells[map_column] not in ("", "-"):
            steps[int(cells[0])] = int(cells[steps_column])
    return steps


def play(bot, level, games, jobs, data=None, content=None, seed=1):
    """Greedy games of `level` (a real id: 10001 and up are the special stage's), seeds seed..seed+games-1, no add-steps offer accepted.
    Returns a list of (result, score, moves) with result 'won', 'lost' or 'hung';
    exits with the bot's output when it did not report every game."""
    cmd = [bot]
    if data:
        cmd += ["--data", data]
    # A special level is played as the special stage plays it (its number and --sp).
    number = level - SPECIAL_FIRST + 1 if level >= SPECIAL_FIRST else level
    cmd += ["play", "--level", str(number), "--seed", str(seed), "--games", str(games),
            "--jobs", str(jobs), "--policy", "greedy"] + (["--sp"] if level >= SPECIAL_FIRST else [])
    if content:
        cmd += ["--content", content]
    proc = subprocess.run(cmd, capture_output=True, text=True)
    results = [(m.group(1), int(m.group(2)), int(m.group(3))) for m in LINE.finditer(proc.stdout)]
    if len(results) != games:
        raise SystemExit(f"level {level}: {len(results)} of {games} games reported\n"
                         f"{proc.stdout[-2000:]}{proc.stderr[-2000:]}")
    return results
