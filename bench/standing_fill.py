#!/usr/bin/env python3
# Fills level 1 of a store with PLAYERS players 9_0 .. 9_(PLAYERS-1), arriving in that order,
# with game-like scores (most low, a long tail; many ties), the same seed for both stores.
#   standing_fill.py redis PLAYERS | redis-cli -p PORT --pipe
#   standing_fill.py sqlite PLAYERS FILE   (a file the server made, the server stopped)
import random
import sqlite3
import sys

ARRIVALS = 1 << 33


def scores(players):
    rng = random.Random(42)
    for n in range(players):
        yield n, min(int(rng.expovariate(1 / 150)), 1000000)


def resp(*words):
    out = [b"*%d\r\n" % len(words)]
    for word in words:
        data = word.encode() if isinstance(word, str) else word
        out.append(b"$%d\r\n%s\r\n" % (len(data), data))
    return b"".join(out)


def main():
    kind, players = sys.argv[1], int(sys.argv[2])
    if kind == "redis":
        out = sys.stdout.buffer
        for n, score in scores(players):
            packed = score * ARRIVALS + (ARRIVALS - 1 - (n + 1))
            out.write(resp("ZADD", "orbitleap:rank:{1}", str(packed), "9_%d" % n))
        out.write(resp("SET", "orbitleap:rank:{1}:arrivals", str(players)))
        return
    db = sqlite3.connect(sys.argv[3])
    with db:
        db.executemany("INSERT INTO scores (level, id, score, seq) VALUES (1, ?, ?, ?)",
                       (("9_%d" % n, score, n + 1) for n, score in scores(players)))
    db.close()


main()
