#!/usr/bin/env python3
"""Synthesises the game's sound effects into assets/sounds/<name>.wav.

Every effect is built from a few additive voices (sums of sine partials, so nothing aliases)
and filtered noise, shaped by envelopes, then finished the same way: edge fades, DC removal and
normalisation to a peak of -3 dBFS. The output is 16-bit mono PCM at 44.1 kHz.

Only the standard library is used, and the noise generator is seeded, so the files come out the
same on every run.

After writing, each file is read back and checked (length, peak level, DC offset, silent ends);
the table is printed and the script exits with status 1 if any check fails.

Usage: tools/sounds/make_sounds.py [--out DIR] [--check-only]
"""

import argparse
import math
import os
import random
import struct
import sys
import wave

RATE = 44100
PEAK_DBFS = -3.0
FADE_SECONDS = 0.004  # long enough to kill the click of a cut waveform, too short to hear
VOICE_TAIL_SECONDS = 0.012  # every voice and noise burst fades out over its last 12 ms
MIN_SECONDS = 0.05
MAX_SECONDS = 1.5
PEAK_TOLERANCE_DB = 0.2
MAX_DC = 0.001  # mean sample value, as a fraction of full scale
MAX_EDGE = 0.002  # first and last sample, as a fraction of full scale
NYQUIST_GUARD = 18000.0  # partials above this are dropped


def note_hz(name):
    """Frequency of a note written like "C5", "F#4" or "Bb6" (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]]
    rest = name[1:]
    if rest[0] == "#":
        semis += 1
        rest = rest[1:]
    elif rest[0] == "b":
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((semis + 12 * (octave - 4)) / 12.0)


# ----------------------------------------------------------------------------------------------
# Envelopes: functions of time in seconds, returning a gain in 0..1.


def perc(attack, tau):
    """Fast rise, then exponential decay with time constant tau (seconds)."""

    def env(t):
        if t < attack:
            return t / attack
        return math.exp(-(t - attack) / tau)

    return env


def adsr(attack, decay, sustain, release, length):
    """Classic attack/decay/sustain/release that ends exactly at `length` seconds."""

    def env(t):
        if t < attack:
            return t / attack
        if t < attack + decay:
            return 1.0 - (1.0 - sustain) * (t - attack) / decay
        if t < length - release:
            return sustain
        if t < length:
            return sustain * (length - t) / release
        return 0.0

    return env


def swell(length, peak_at):
    """Rises smoothly to 1 at `peak_at` (fraction of the length) and falls back to 0."""

    def env(t):
        x = t / length
        if x <= 0.0 or x >= 1.0:
            return 0.0
        if x < peak_at:
            return math.sin(0.5 * math.pi * x / peak_at) ** 2
        return math.cos(0.5 * math.pi * (x - peak_at) / (1.0 - peak_at)) ** 2

    return env


# ----------------------------------------------------------------------------------------------
# Sources.

BELL = ((1.0, 1.0), (2.0, 0.45), (3.0, 0.18), (4.2, 0.12), (5.4, 0.06))
SOFT = ((1.0, 1.0), (2.0, 0.25), (3.0, 0.08))
PURE = ((1.0, 1.0),)
# Odd harmonics falling off as 1/k^1.5: a rounded square, good for retro "coin" cues.
SQUAREISH = tuple((float(k), 1.0 / k**1.5) for k in (1, 3, 5, 7, 9))
# All harmonics at 1/k: a band-limited sawtooth, the body of the brass voice.
BRASS = tuple((float(k), 1.0 / k) for k in range(1, 11))


def voice(freq, seconds, env, partials=PURE, freq_end=None, vibrato_hz=0.0, vibrato_depth=0.0):
    """One pitched voice: a sum of partials (ratio, gain) on a gliding, optionally wobbling pitch.

    The pitch glides exponentially from `freq` to `freq_end` over the voice's length.
    """
    n = int(seconds * RATE)
    out = [0.0] * n
    phase = 0.0
    end = freq if freq_end is None else freq_end
    for i in range(n):
        t = i / RATE
        f = freq * (end / freq) ** (t / seconds)
        if vibrato_depth:
            f *= 1.0 + vibrato_depth * math.sin(2.0 * math.pi * vibrato_hz * t)
        phase += 2.0 * math.pi * f / RATE
        s = 0.0
        for ratio, gain in partials:
            if ratio * f < NYQUIST_GUARD:
                s += gain * math.sin(ratio * phase)
        out[i] = s * env(t)
    return fade_tail(out)


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * RATE))]


def bandpass(samples, centre_start, centre_end, q):
    """Band-pass biquad whose centre glides exponentially between two frequencies."""
    out = [0.0] * len(samples)
    x1 = x2 = y1 = y2 = 0.0
    n = len(samples)
    for i, x in enumerate(samples):
        f0 = centre_start * (centre_end / centre_start) ** (i / max(1, n - 1))
        w0 = 2.0 * math.pi * f0 / RATE
        alpha = math.sin(w0) / (2.0 * q)
        a0 = 1.0 + alpha
        b0 = alpha / a0
        b2 = -alpha / a0
        a1 = -2.0 * math.cos(w0) / a0
        a2 = (1.0 - alpha) / a0
        y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, x
        y2, y1 = y1, y
        out[i] = y
    return out


def lowpass(samples, cutoff):
    """One-pole low-pass; gentle, used to take the fizz off noise."""
    k = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
    out = [0.0] * len(samples)
    y = 0.0
    for i, x in enumerate(samples):
        y += k * (x - y)
        out[i] = y
    return out


def shaped(samples, env):
    return fade_tail([s * env(i / RATE) for i, s in enumerate(samples)])


def fade_tail(samples):
    """Fades the last few milliseconds, so a voice cut before its envelope has died does not click."""
    n = min(int(VOICE_TAIL_SECONDS * RATE), len(samples))
    for i in range(n):
        samples[-1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / n)
    return samples


# ----------------------------------------------------------------------------------------------
# Mixing and finishing.


class Track:
    """A growing mono buffer into which voices are mixed at given start times."""

    def __init__(self, seconds):
        self.samples = [0.0] * int(seconds * RATE)

    def add(self, source, at=0.0, gain=1.0):
        start = int(at * RATE)
        needed = start + len(source)
        if needed > len(self.samples):
            self.samples.extend([0.0] * (needed - len(self.samples)))
        buf = self.samples
        for i, s in enumerate(source):
            buf[start + i] += gain * s
        return self


def fade_edges(samples):
    n = min(int(FADE_SECONDS * RATE), len(samples) // 2)
    for i in range(n):
        g = 0.5 - 0.5 * math.cos(math.pi * i / n)
        samples[i] *= g
        samples[-1 - i] *= g


def finish(samples):
    """Fades the ends, removes any DC offset and normalises the peak to PEAK_DBFS."""
    out = list(samples)
    fade_edges(out)
    mean = sum(out) / len(out)
    out = [s - mean for s in out]
    fade_edges(out)  # the mean shift moved the ends off zero; bring them back
    peak = max(abs(s) for s in out)
    if peak == 0.0:
        raise ValueError("silent sound")
    gain = 10.0 ** (PEAK_DBFS / 20.0) / peak
    return [s * gain for s in out]


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, round(s * 32767)))) for s in samples)
    tmp = path + ".tmp"
    with wave.open(tmp, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    os.replace(tmp, path)


# ----------------------------------------------------------------------------------------------
# The effects. Each returns raw samples; `finish` levels them all the same way.


def click(rng):
    # A soft UI tick: a short high blip that drops in pitch, with a breath of noise on the attack.
    t = Track(0.06)
    t.add(voice(2200, 0.05, perc(0.0015, 0.010), SOFT, freq_end=1300))
    t.add(shaped(lowpass(noise(0.012, rng), 5000), perc(0.0005, 0.003)), gain=0.25)
    return t.samples


def click2(rng):
    # A rounder, lower wood-block tap for secondary buttons.
    t = Track(0.08)
    t.add(voice(900, 0.07, perc(0.002, 0.016), ((1.0, 1.0), (2.76, 0.3)), freq_end=760))
    t.add(shaped(bandpass(noise(0.015, rng), 1800, 1800, 1.5), perc(0.0005, 0.004)), gain=0.4)
    return t.samples


def item(rng):
    # Throwing a power-up: an airy whoosh sweeping upward, landing on a bright pop.
    t = Track(0.36)
    whoosh = bandpass(noise(0.26, rng), 500, 3500, 2.5)
    t.add(shaped(whoosh, swell(0.26, 0.75)), gain=2.5)
    t.add(voice(520, 0.1, perc(0.002, 0.025), SOFT, freq_end=1250), at=0.24, gain=0.8)
    return t.samples


def pong(rng):
    # A round, bouncy knock with a small downward bend.
    t = Track(0.3)
    t.add(voice(740, 0.3, perc(0.002, 0.07), ((1.0, 1.0), (2.0, 0.2), (3.0, 0.05)), freq_end=660))
    return t.samples


def fim_quiz(rng):
    # End of a quiz: a quick rising major arpeggio that settles on the octave.
    t = Track(1.2)
    notes = ["C5", "E5", "G5"]
    for k, n in enumerate(notes):
        t.add(voice(note_hz(n), 0.5, perc(0.004, 0.16), BELL), at=0.11 * k, gain=0.7)
    t.add(voice(note_hz("C6"), 0.85, perc(0.004, 0.3), BELL, vibrato_hz=5.0, vibrato_depth=0.002), at=0.33)
    t.add(voice(note_hz("G5"), 0.8, perc(0.01, 0.3), SOFT), at=0.33, gain=0.35)
    return t.samples


def clique_bau(rng):
    # Opening a prize chest: a wooden thunk, then a rising cloud of glittering bells.
    t = Track(1.1)
    t.add(voice(150, 0.12, perc(0.002, 0.03), ((1.0, 1.0), (2.3, 0.4)), freq_end=110), gain=0.9)
    t.add(shaped(lowpass(noise(0.05, rng), 1200), perc(0.001, 0.012)), gain=0.6)
    scale = ["E6", "G6", "A6", "B6", "D7", "E7", "G7"]
    for k in range(16):
        at = 0.08 + k * 0.04 + rng.uniform(0.0, 0.015)
        # Notes climb with the sparkle, with a little randomness so it shimmers.
        idx = min(len(scale) - 1, k * len(scale) // 16 + rng.randint(0, 1))
        gain = 0.35 * (1.0 - 0.6 * k / 16)
        t.add(voice(note_hz(scale[idx]), 0.35, perc(0.002, 0.08), BELL), at=at, gain=gain)
    t.add(shaped(bandpass(noise(0.8, rng), 6000, 9000, 1.2), swell(0.8, 0.3)), at=0.08, gain=0.25)
    return t.samples


def rodada(rng):
    # Start of a round: "ready ... go" as two short rising tones.
    t = Track(0.5)
    t.add(voice(note_hz("A5"), 0.14, adsr(0.004, 0.03, 0.7, 0.05, 0.14), SQUAREISH), gain=0.7)
    t.add(voice(note_hz("E6"), 0.3, adsr(0.004, 0.05, 0.6, 0.2, 0.3), SQUAREISH), at=0.18, gain=0.8)
    return t.samples


def plim(rng):
    # A single clear ding; the app plays it quietly.
    t = Track(0.5)
    t.add(voice(note_hz("E6"), 0.5, perc(0.002, 0.12), BELL))
    return t.samples


def plim2(rng):
    # A brighter double ding, a fourth apart.
    t = Track(0.6)
    t.add(voice(note_hz("G6"), 0.35, perc(0.002, 0.08), BELL), gain=0.8)
    t.add(voice(note_hz("C7"), 0.45, perc(0.002, 0.12), BELL), at=0.09)
    return t.samples


def bonus(rng):
    # Collecting a bonus: the classic two-step coin cue.
    t = Track(0.4)
    t.add(voice(note_hz("B5"), 0.08, adsr(0.002, 0.02, 0.8, 0.02, 0.08), SQUAREISH), gain=0.8)
    t.add(voice(note_hz("E6"), 0.32, perc(0.002, 0.09), SQUAREISH), at=0.07)
    return t.samples


def brass(freq, seconds, at_peak=0.03):
    # A warm horn: band-limited sawtooth, soft attack, light vibrato that comes in late.
    return voice(freq, seconds, adsr(at_peak, 0.08, 0.75, 0.12, seconds), BRASS, vibrato_hz=5.5, vibrato_depth=0.004)


def dez_vitorias(rng):
    # Ten wins: a little brass fanfare, da-da-da-daaa, ending on a full chord.
    t = Track(1.45)
    for k, (n, d) in enumerate([("G4", 0.12), ("G4", 0.12), ("G4", 0.12)]):
        t.add(brass(note_hz(n), d), at=0.13 * k, gain=0.5)
    for n in ("C5", "E5", "G5"):
        t.add(brass(note_hz(n), 0.95, at_peak=0.04), at=0.42, gain=0.4)
    t.add(voice(note_hz("C6"), 0.9, perc(0.004, 0.3), BELL), at=0.42, gain=0.35)
    return t.samples


def resposta_certa(rng):
    # Right answer: a bright two-note chime rising a fifth.
    t = Track(0.7)
    t.add(voice(note_hz("A5"), 0.35, perc(0.002, 0.1), BELL), gain=0.8)
    t.add(voice(note_hz("E6"), 0.58, perc(0.002, 0.18), BELL), at=0.11)
    return t.samples


def resposta_errada(rng):
    # Wrong answer: a low, soft "uh-uh" buzz falling a step; rounded so it never sounds harsh.
    t = Track(0.55)
    soft_buzz = tuple((float(k), 1.0 / k**1.8) for k in range(1, 9))
    t.add(voice(196, 0.18, adsr(0.01, 0.04, 0.8, 0.06, 0.18), soft_buzz), gain=0.8)
    t.add(voice(165, 0.3, adsr(0.01, 0.05, 0.8, 0.15, 0.3), soft_buzz, freq_end=155), at=0.22)
    return t.samples


def level_up(rng):
    # New level: a fast climbing arpeggio, a held chord and a shimmer on top.
    t = Track(1.5)
    steps = ["C5", "E5", "G5", "C6", "E6"]
    for k, n in enumerate(steps):
        t.add(voice(note_hz(n), 0.3, perc(0.003, 0.09), BELL), at=0.07 * k, gain=0.55)
    for n in ("C5", "G5", "E6"):
        t.add(brass(note_hz(n), 1.05, at_peak=0.05), at=0.38, gain=0.28)
    t.add(voice(note_hz("G6"), 1.0, perc(0.004, 0.35), BELL, vibrato_hz=6.0, vibrato_depth=0.003), at=0.4, gain=0.45)
    t.add(shaped(bandpass(noise(0.9, rng), 5000, 10000, 1.0), swell(0.9, 0.25)), at=0.35, gain=0.3)
    return t.samples


def tambores(rng):
    # The prize chest's drum roll: fast snare strokes swelling over a low tom, played in a loop.
    t = Track(1.4)
    strokes = 42
    for k in range(strokes):
        at = k * (1.35 / strokes) + rng.uniform(0.0, 0.004)
        gain = 0.25 + 0.2 * math.sin(math.pi * k / strokes)
        t.add(shaped(bandpass(noise(0.05, rng), 1800, 1400, 1.4), perc(0.001, 0.012)), at=at, gain=gain)
    for at in (0.0, 0.68):
        t.add(voice(95, 0.3, perc(0.002, 0.08), ((1.0, 1.0), (1.6, 0.3)), freq_end=80), at=at, gain=0.7)
    return t.samples


SOUNDS = {
    "click": click,
    "click2": click2,
    "item": item,
    "pong": pong,
    "fim_quiz": fim_quiz,
    "clique_Bau": clique_bau,
    "rodada": rodada,
    "plim": plim,
    "plim2": plim2,
    "bonus": bonus,
    "10vitorias": dez_vitorias,
    "resposta_certa": resposta_certa,
    "resposta_errada": resposta_errada,
    "level_up": level_up,
    "tambores": tambores,
}


# ----------------------------------------------------------------------------------------------
# Checking.


def check(path):
    """Reads a WAV back and returns (seconds, peak dBFS, DC fraction, edge fraction, problems)."""
    problems = []
    with wave.open(path, "rb") as w:
        if w.getnchannels() != 1 or w.getsampwidth() != 2 or w.getframerate() != RATE:
            problems.append("format is not 16-bit mono 44.1 kHz")
        n = w.getnframes()
        data = w.readframes(n)
    values = struct.unpack("<%dh" % n, data)
    seconds = n / RATE
    peak = max(abs(v) for v in values) / 32767.0
    peak_db = 20.0 * math.log10(peak) if peak > 0 else float("-inf")
    dc = abs(sum(values) / n) / 32767.0
    edge = max(abs(values[0]), abs(values[-1])) / 32767.0
    if not MIN_SECONDS <= seconds <= MAX_SECONDS:
        problems.append("length %.3f s outside %.2f..%.2f s" % (seconds, MIN_SECONDS, MAX_SECONDS))
    if abs(peak_db - PEAK_DBFS) > PEAK_TOLERANCE_DB:
        problems.append("peak %.2f dBFS" % peak_db)
    if dc > MAX_DC:
        problems.append("DC offset %.5f" % dc)
    if edge > MAX_EDGE:
        problems.append("ends not silent (%.4f)" % edge)
    return seconds, peak_db, dc, edge, problems


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "assets", "sounds"), help="output folder")
    parser.add_argument("--check-only", action="store_true", help="only check existing files")
    args = parser.parse_args()

    os.makedirs(args.out, exist_ok=True)
    failed = False
    print("%-16s %8s %9s %9s %8s  %s" % ("sound", "seconds", "peak dB", "DC", "edge", "result"))
    for name, make in SOUNDS.items():
        path = os.path.join(args.out, name + ".wav")
        if not args.check_only:
            # A seed per sound, so changing one effect leaves the others' files unchanged.
            rng = random.Random(name)
            write_wav(path, finish(make(rng)))
        if not os.path.exists(path):
            print("%-16s missing" % name)
            failed = True
            continue
        seconds, peak_db, dc, edge, problems = check(path)
        failed = failed or bool(problems)
        print(
            "%-16s %8.3f %9.2f %9.5f %8.4f  %s"
            % (name, seconds, peak_db, dc, edge, "; ".join(problems) if problems else "ok")
        )
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
