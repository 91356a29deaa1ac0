"""Measures a recording of the null sink's monitor (raw 16-bit mono, 8 kHz) in
tenths of a second.

  beats FILE SECONDS          sound over at least SECONDS, never silent for a
                              whole 2-second beat in between
  answer FILE BYTES [START]   sound in every beat up to the answer at byte
                              BYTES (and within START seconds of the recording's
                              start), silence from half a second after it
"""
import array
import math
import sys

RATE = 8000
TENTH = RATE // 10
LOUD = 1000  # RMS: the alarm sounds are far louder, at a third of full scale or more
QUIET = 100
BEAT = 20  # tenths


def tenths(path):
    samples = array.array("h")
    with open(path, "rb") as f:
        data = f.read()
    samples.frombytes(data[: len(data) // 2 * 2])
    return [math.sqrt(sum(s * s for s in samples[i : i + TENTH]) / TENTH)
            for i in range(0, len(samples) - TENTH + 1, TENTH)]


def loud_indices(levels, end):
    return [i for i, level in enumerate(levels[:end]) if level >= LOUD]


def check_beats(loud, what):
    """The longest silence between the first and the last sound is shorter than a beat."""
    gaps = [(b - a - 1, a) for a, b in zip(loud, loud[1:])]
    longest, at = max(gaps, default=(0, 0))
    if longest >= BEAT:
        sys.exit(f"{what}: silent for {longest / 10:.1f} s from {(at + 1) / 10:.1f} s on")


def beats(path, seconds):
    levels = tenths(path)
    loud = loud_indices(levels, len(levels))
    if not loud:
        sys.exit(f"{path}: no sound at all in {len(levels) / 10:.1f} s")
    span = (loud[-1] - loud[0] + 1) / 10
    if span < seconds:
        sys.exit(f"{path}: sound over {span:.1f} s only, from {loud[0] / 10:.1f} s on")
    check_beats(loud, path)
    print(f"{path}: sound in every beat over {span:.1f} s")


def answer(path, answer_bytes, start=None):
    levels = tenths(path)
    at = answer_bytes // 2 // TENTH
    loud = loud_indices(levels, at)
    if not loud:
        sys.exit(f"{path}: no sound before the answer at {at / 10:.1f} s")
    if start is not None and loud[0] > start * 10:
        sys.exit(f"{path}: the first sound came at {loud[0] / 10:.1f} s, more than {start} s in")
    if at - loud[-1] > BEAT:
        sys.exit(f"{path}: silent for {(at - loud[-1]) / 10:.1f} s before the answer")
    check_beats(loud, path)
    after = levels[at + 5 :]
    if len(after) < 15:
        sys.exit(f"{path}: only {len(after) / 10:.1f} s recorded after the answer")
    for i, level in enumerate(after):
        if level >= QUIET:
            sys.exit(f"{path}: sound {(i + 5) / 10:.1f} s after the answer (RMS {level:.0f})")
    print(f"{path}: sound from {loud[0] / 10:.1f} s to the answer at {at / 10:.1f} s, silence half a second after it")


if __name__ == "__main__":
    mode, path = sys.argv[1], sys.argv[2]
    if mode == "beats":
        beats(path, float(sys.argv[3]))
    else:
        answer(path, int(sys.argv[3]), float(sys.argv[4]) if len(sys.argv) > 4 else None)
