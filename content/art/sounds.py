"""Recipes for the game's music and sound effects (rendered by larder-sound)."""
import csv
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def sfx(out, notes, wave="sine", tempo=480, gain=0.5, release=0.08, glide=0.0, extra=()):
    voices = [{"wave": wave, "gain": gain, "release": release, "glide": glide, "notes": notes}]
    voices += list(extra)
    return {"out": out, "tempo": tempo, "voices": voices}


def sparkle(notes, tempo=600):
    return {"wave": "bell", "gain": 0.25, "release": 0.2, "notes": notes}


# Effects by the event they mark; the file names follow the audio table.
def effect_for(sound_id, path):
    scale = ["C5", "D5", "E5", "G5", "A5", "C6", "D6", "E6"]
    if 9 <= sound_id <= 20:
        # heroes: a short chord in each hero's own key; becoming active rises,
        # the passive skill sparkles, the active skill's banner is a fanfare
        hero = (sound_id - 9) % 4
        root = ["C5", "D5", "E5", "G4"][hero]
        third = ["E5", "F#5", "G#5", "B4"][hero]
        fifth = ["G5", "A5", "B5", "D5"][hero]
        if sound_id <= 12:
            return sfx(path, f"{root}/0.5 {third}/0.5 {fifth}/1", wave="triangle", tempo=600, gain=0.4, release=0.15)
        if sound_id <= 16:
            return sfx(path, f"{fifth}/0.5 {third}/0.5 {fifth}/1", wave="bell", tempo=600, gain=0.35, release=0.3,
                       extra=[sparkle(f"-/1 {fifth.replace('5', '7').replace('4', '6')}/1")])
        return sfx(path, f"{root}/0.5 {third}/0.5 {fifth}/0.5 {root.replace('5', '6').replace('4', '5')}/2", wave="square",
                   tempo=480, gain=0.25, release=0.25, extra=[sparkle(f"-/1.5 {fifth.replace('5', '7').replace('4', '6')}/2")])
    if 38 <= sound_id <= 42:
        # the combo ladder: each further group of a turn sounds one step higher
        ladder = ["E5", "G5", "A5", "C6", "D6"]
        n = ladder[sound_id - 38]
        return sfx(path, f"{n}/0.5 {n}/1", wave="triangle", tempo=720, gain=0.4, release=0.12, extra=[sparkle(f"-/0.5 {n.replace('5', '7').replace('6', '7')}/1")])
    if 71 <= sound_id <= 75:
        # encouragement words: longer and brighter the bigger the combo
        runs = ["C5/0.5 E5/1", "C5/0.5 E5/0.5 G5/1", "C5/0.5 E5/0.5 G5/0.5 C6/1", "E5/0.5 G5/0.5 C6/0.5 E6/1.5",
                "C5/0.5 E5/0.5 G5/0.5 C6/0.5 E6/0.5 G6/1.5"]
        return sfx(path, runs[sound_id - 71], wave="square", tempo=600, gain=0.28, release=0.2,
                   extra=[sparkle("-/1 C7/1 E7/1")])
    if sound_id == 31:  # button
        return sfx(path, "A5/0.5", wave="triangle", tempo=480, gain=0.45, release=0.05)
    if sound_id == 25:
        return sfx(path, "E5/0.5 A4/0.5", wave="triangle", tempo=480, gain=0.4)
    if sound_id == 26:
        return sfx(path, "E4/1 D#4/1 D4/1 C#4/3", wave="square", tempo=240, gain=0.3, release=0.2)
    if sound_id in (27, 32, 34, 78):
        base = {27: "C5/1 E5/1 G5/1 C6/3", 32: "G5/1 C6/1 E6/2", 34: "C6/1 G5/1 C6/3", 78: "E5/1 G5/1 C6/1 E6/1 G6/3"}[sound_id]
        return sfx(path, base, wave="square", tempo=360, gain=0.3, release=0.25, extra=[sparkle("-/2 C7/1 G6/1 E7/2")])
    if sound_id == 43:
        return sfx(path, "C5/1 E5/1 G5/1 C6/2", wave="triangle", tempo=720, gain=0.4, extra=[sparkle("-/3 C7/2")])
    if sound_id in (45, 53, 57, 68, 69):
        i = [45, 53, 57, 68, 69].index(sound_id)
        return sfx(path, f"{scale[i + 2]}/1 {scale[i + 3]}/2", wave="bell", tempo=600, gain=0.45, release=0.3)
    if sound_id == 44:
        return sfx(path, "E7/0.5 B6/0.5 G6/1", wave="bell", tempo=720, gain=0.35, release=0.15)
    if sound_id == 46:
        return sfx(path, "C5/1", wave="sine", tempo=400, gain=0.45, glide=7.0, release=0.1)
    if sound_id in (48, 49):
        return sfx(path, "G3/0.5 -/0.25 G3/0.5" if sound_id == 48 else "G3/0.5 D4/0.5 G4/1", wave="triangle", tempo=480, gain=0.45)
    if sound_id in (50, 51, 54, 55):
        knock = "C3/0.5" if sound_id in (50, 54) else "C3/0.5 G2/1"
        return sfx(path, knock, wave="noise", tempo=480, gain=0.25, release=0.05,
                   extra=[{"wave": "triangle", "gain": 0.4, "release": 0.05, "notes": knock}])
    if sound_id == 76:
        return sfx(path, "C5/0.5 E5/0.5 C5/0.5 E5/0.5 G5/0.5 C6/1", wave="triangle", tempo=720, gain=0.4)
    if sound_id == 77:
        return sfx(path, "A5/1 -/0.5 A5/1 -/0.5 A5/1", wave="square", tempo=600, gain=0.3)
    if sound_id in (7, 8):
        return sfx(path, "C5/1" if sound_id == 7 else "C5/1 G5/1 C6/2", wave="sine", tempo=600, gain=0.4, glide=5.0 if sound_id == 7 else 0.0,
                   extra=[sparkle("-/1 E7/1")] if sound_id == 8 else [])
    if sound_id in (80, 81, 82, 83, 6, 23, 24, 84, 85, 86, 87, 88):
        tunes = ["C6/1 E6/1 G6/2", "G5/1 B5/1 D6/2", "C5/1 G5/1 C6/1 E6/2", "E5/1 A5/1 C#6/2"]
        return sfx(path, tunes[sound_id % 4], wave="bell", tempo=600, gain=0.4, release=0.3)
    if sound_id in (21, 22, 28):
        return sfx(path, {21: "G4/1 C5/2", 22: "C5/0.5 D5/0.5 E5/0.5 G5/1", 28: "C4/1 G4/1 C5/2"}[sound_id],
                   wave="triangle", tempo=480, gain=0.4, release=0.2)
    # eliminations, conversions and the other board effects: a bright blip
    # whose pitch moves with the id, so neighbouring ids stay apart
    n = sound_id % len(scale)
    return sfx(path, f"{scale[n]}/1 {scale[(n + 2) % len(scale)]}/1", wave="triangle", tempo=900, gain=0.4, release=0.12,
               extra=[sparkle(f"-/1 {scale[(n + 4) % len(scale)]}/1".replace("5", "6"))])


def tune(out, tempo, key_shift, melody, bass, chords):
    def shift(notes):
        names = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
        out_notes = []
        for tok in notes.split():
            p, beats = tok.split("/")
            if p == "-":
                out_notes.append(tok)
                continue
            name, octave = p[:-1], int(p[-1])
            i = names.index(name) + key_shift
            octave += i // 12
            out_notes.append(f"{names[i % 12]}{octave}/{beats}")
        return " ".join(out_notes)
    return {"out": out, "tempo": tempo, "voices": [
        {"wave": "triangle", "gain": 0.32, "attack": 0.01, "release": 0.12, "vibrato": 0.08, "notes": shift(melody)},
        {"wave": "sine", "gain": 0.4, "release": 0.1, "notes": shift(bass)},
        {"wave": "bell", "gain": 0.1, "release": 0.3, "notes": shift(chords)},
    ]}


MELODY_MAP = ("E5/1 G5/1 A5/2 G5/1 E5/1 D5/2 C5/1 D5/1 E5/1 G5/1 E5/4 "
              "E5/1 G5/1 A5/2 C6/1 A5/1 G5/2 E5/1 D5/1 C5/1 D5/1 C5/4")
BASS_MAP = "C3/2 G3/2 A2/2 E3/2 F2/2 C3/2 G2/2 G3/2 C3/2 G3/2 A2/2 E3/2 F2/2 G2/2 C3/4"
CHORDS_MAP = "E6/4 C6/4 A5/4 B5/4 E6/4 C6/4 A5/4 G5/4"

MELODY_PLAY = ("C5/0.5 E5/0.5 G5/0.5 E5/0.5 A5/1 G5/1 F5/0.5 E5/0.5 D5/0.5 E5/0.5 C5/2 "
               "D5/0.5 F5/0.5 A5/0.5 F5/0.5 B5/1 A5/1 G5/0.5 F5/0.5 E5/0.5 D5/0.5 C5/2 "
               "C5/0.5 E5/0.5 G5/0.5 C6/0.5 B5/1 G5/1 A5/0.5 G5/0.5 F5/0.5 D5/0.5 E5/2 "
               "F5/0.5 E5/0.5 D5/0.5 C5/0.5 D5/1 G4/1 C5/4")
BASS_PLAY = ("C3/1 G3/1 C3/1 G3/1 F2/1 C3/1 G2/1 D3/1 D3/1 A3/1 D3/1 A3/1 G2/1 D3/1 C3/2 "
             "C3/1 G3/1 C3/1 G3/1 F2/1 C3/1 C3/1 G3/1 F2/1 C3/1 G2/1 D3/1 C3/4")
CHORDS_PLAY = "E6/2 G6/2 C6/2 E6/2 F6/2 A6/2 E6/4 E6/2 G6/2 C6/2 E6/2 A5/2 B5/2 C6/4"

MELODY_COVER = ("G4/1 C5/1 E5/1 G5/2 E5/1 C5/1 D5/1 E5/1 D5/1 C5/1 A4/2 G4/2 "
                "G4/1 C5/1 E5/1 G5/2 A5/1 G5/1 E5/1 D5/1 E5/1 D5/1 C5/4")
BASS_COVER = "C3/4 A2/4 F2/4 G2/4 C3/4 F2/4 G2/4 C3/4"
CHORDS_COVER = "E5/4 C5/4 A4/4 B4/4 E5/4 A4/4 B4/4 C5/4"


def all_sounds():
    sounds = []
    with open(os.path.join(os.path.dirname(HERE), "tables", "audio.csv"), newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))[1:]
    made = set()
    for row in rows:
        sid, path = int(row[0]), row[3]
        ship = path[len("audio/"):]
        if ship in made:  # several ids may share one file: make it once
            continue
        made.add(ship)
        # larder-sound writes "out" as WAV; the content build encodes it to
        # the shipped name ("ship", Ogg Vorbis)
        out = ship[:ship.rfind(".")] + ".wav"
        if sid == 2:
            sounds.append(tune(out, 112, 0, MELODY_MAP, BASS_MAP, CHORDS_MAP))
        elif sid == 3:
            sounds.append(tune(out, 132, 0, MELODY_PLAY, BASS_PLAY, CHORDS_PLAY))
        elif sid == 4:
            sounds.append(tune(out, 104, 5, MELODY_MAP, BASS_MAP, CHORDS_MAP))
        elif sid == 5:
            sounds.append(tune(out, 138, 2, MELODY_PLAY, BASS_PLAY, CHORDS_PLAY))
        else:
            sounds.append(effect_for(sid, out))
        sounds[-1]["ship"] = ship
    # The cover music has a fixed name in the code; its bytes are Ogg Vorbis
    # (the music loader goes by the bytes, not the name; no MP3 encoder ships).
    sounds.append(tune("audio_bgm/cover.wav", 100, 0, MELODY_COVER, BASS_COVER, CHORDS_COVER))
    sounds[-1]["ship"] = "audio_bgm/cover.mp3"
    return {"sounds": sounds}
