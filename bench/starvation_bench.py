#!/usr/bin/env python3
"""The verifier under a starvation attack, larger than the test: ATTACKERS loopback addresses
each post at their rate limit (10/s) for SECONDS, while one honest address posts a genuine game
on a fresh ticket every second. Two attacks, each against the server as it is and, given
--old-server, against a server from before tickets and the fair queue (its proofs need none):

  paused   the frame cap's worth of frames at time scale 0 (427 bytes; a worker's 1.8 s)
  genuine  a real game's record under a new id each time, on a ticket of its own: the costliest
           upload that is still legal, a full replay each

Prints, per server and attack: the attack's uploads and how they were answered, and the honest
uploads' time from post to verdict (p50, p95, max) and how
many were verified. Release builds: bench/starvation_bench.py [--build build-rel]
[--old-server PATH] [--attackers 8] [--seconds 20] [--workers 2] [--redis]
"""
import argparse
import base64
import http.client
import json
import os
import re
import socket
import statistics
import struct
import subprocess
import tempfile
import threading
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def varint(v):
    out = bytearray()
    while v >= 0x80:
        out.append((v & 0x7F) | 0x80)
        v >>= 7
    out.append(v)
    return bytes(out)


def read_varint(data, at):
    v, shift = 0, 0
    while True:
        b = data[at]
        at += 1
        v |= (b & 0x7F) << shift
        if not b & 0x80:
            return v, at
        shift += 7


def with_ticket(record, ticket):
    # The ticket goes at the end of the payload, its length first.
    payload = zlib.decompress(record[1:]) + varint(len(ticket)) + ticket.encode()
    return record[:1] + zlib.compress(payload, 9)


def paused_record():
    # Version, seed 0, plane 1, no revive offer, 400,000 frames of 1/110 s as float bits.
    frames = 400000
    bits = struct.unpack("<I", struct.pack("<f", 1 / 110))[0]
    payload = bytearray(varint(0) + varint(2) + b"\x00" + varint(frames) + b"\x00")
    payload += varint(bits << 1) + varint(0) * (frames - 1)
    payload += varint(0) + varint(0)  # taps, revives
    payload += varint(1) + varint(0) + varint(0)  # one scale change: frame 0, scale 0.0
    payload += varint(0)  # planes
    return b"\x01" + zlib.compress(bytes(payload), 9)


def b64(data):
    return base64.urlsafe_b64encode(data).decode().rstrip("=")


def request(port, method, target, body=None, source=None, timeout=30):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout,
                                      source_address=(source, 0) if source else None)
    try:
        headers = {"Content-Type": "application/x-www-form-urlencoded"} if body is not None else {}
        conn.request(method, target, body=body, headers=headers)
        answer = conn.getresponse()
        return answer.status, answer.read().decode(errors="replace")
    except OSError as error:
        return 0, str(error)
    finally:
        conn.close()


def ticket(port, pid, source=None):
    status, text = request(port, "POST", "/Rank/Slate042/ticket", f"id={pid}&level=1", source)
    return json.loads(text)["ticket"] if status == 200 else None


def play_one_game(build, work):
    """A bot game on hand-like settings, its record and score."""
    records = os.path.join(work, "records")
    os.makedirs(records, exist_ok=True)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    out = subprocess.run([os.path.join(build, "orbitleap"), "--headless", "--autoplay", "--seed", "7",
                          "--fixed-dt", "0.016", "--frames", "2600", "--assets", os.path.join(ROOT, "assets"),
                          "--data-dir", os.path.join(work, "client"), "--record-dir", records, "--report"],
                         capture_output=True, text=True, env=env, check=True)
    report = json.loads(out.stdout.strip().splitlines()[-1])
    name = sorted(os.listdir(records))[0]
    with open(os.path.join(records, name), "rb") as f:
        record = f.read()
    seed, _ = read_varint(zlib.decompress(record[1:]), 0)
    return record, report["scores"][0], seed


class Server:
    def __init__(self, binary, work, name, extra):
        self.data = os.path.join(work, name)
        self.log = open(os.path.join(work, name + ".log"), "w")
        self.process = subprocess.Popen([binary, "--listen", "127.0.0.1:0", "--data", self.data, "--assets",
                                         os.path.join(ROOT, "assets"), "--cache-ms", "0"] + extra,
                                        stdout=subprocess.PIPE, stderr=self.log, text=True)
        line = self.process.stdout.readline()
        self.port = int(re.search(r":(\d+)$", line.strip()).group(1))

    def stop(self):
        self.process.terminate()
        self.process.wait(30)
        self.log.close()


def run(server, attack, args, record, score, paused):
    stop = threading.Event()
    answers = {}
    lock = threading.Lock()
    tickets_on = attack == "genuine" and server.tickets

    def attacker(a):
        source = f"127.0.0.{10 + a}"
        i = 0
        while not stop.is_set():
            start = time.monotonic()
            pid = f"9{a:02d}{i:06d}"
            i += 1
            if attack == "paused":
                proof, claimed = paused, 1000000
            else:
                t = ticket(server.port, pid, source) if tickets_on else None
                proof, claimed = (with_ticket(record, t) if t else record), score
            status, text = request(server.port, "POST", "/Rank/Slate042/slate042.php",
                                   f"id={pid}&score={claimed}&level=1&proof={b64(proof)}", source)
            key = f"{status} {text.split(' ')[0].strip()}" if status == 200 else f"{status} {text.strip()}"
            with lock:
                answers[key] = answers.get(key, 0) + 1
            time.sleep(max(0, 0.1 - (time.monotonic() - start)))

    threads = [threading.Thread(target=attacker, args=(a,)) for a in range(args.attackers)]
    for t in threads:
        t.start()
    honest = []
    done_posting = threading.Event()

    def watch():
        # Each honest upload's verdict as soon as it shows, polled every 50 ms.
        deadline = time.monotonic() + args.seconds + 120
        while time.monotonic() < deadline:
            with lock:
                waiting = [h for h in honest if h["verdict"] is None]
            if done_posting.is_set() and not waiting:
                return
            for h in waiting:
                status, text = request(server.port, "GET", f"/Rank/Slate042/uploads?id={h['id']}")
                rows = json.loads(text) if status == 200 else []
                if rows and rows[0]["status"] != "pending":
                    h["seconds"] = time.monotonic() - h["posted"]
                    h["verdict"] = rows[0]["status"]
                elif not rows and not h["answer"].startswith("200 pending"):
                    h["seconds"] = 0
                    h["verdict"] = "refused: " + h["answer"]
            time.sleep(0.05)

    watcher = threading.Thread(target=watch)
    watcher.start()
    begin = time.monotonic()
    for k in range(args.seconds):
        pid = f"5{k:04d}"
        t = ticket(server.port, pid) if server.tickets else None
        posted = time.monotonic()
        status, text = request(server.port, "POST", "/Rank/Slate042/slate042.php",
                               f"id={pid}&score={score}&level=1&proof={b64(with_ticket(record, t) if t else record)}")
        with lock:
            honest.append({"id": pid, "posted": posted, "answer": f"{status} {text.strip()}", "verdict": None})
        time.sleep(max(0, begin + k + 1 - time.monotonic()))
    stop.set()
    for t in threads:
        t.join()
    done_posting.set()
    watcher.join()
    times = sorted(h.get("seconds", float("inf")) for h in honest)
    verified = sum(1 for h in honest if h["verdict"] == "verified")
    p95 = times[min(len(times) - 1, round(0.95 * (len(times) - 1)))]
    print(f"  {attack:8s} attack: {sum(answers.values())} uploads from {args.attackers} addresses, answered "
          + ", ".join(f"{v} x '{k}'" for k, v in sorted(answers.items(), key=lambda kv: -kv[1])))
    print(f"           honest: {verified}/{len(honest)} verified; to verdict p50 {statistics.median(times):.2f} s, "
          f"p95 {p95:.2f} s, max {times[-1]:.2f} s (still pending: "
          f"{sum(1 for h in honest if h['verdict'] is None)})")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build-rel"))
    parser.add_argument("--old-server")
    parser.add_argument("--attackers", type=int, default=8)
    parser.add_argument("--seconds", type=int, default=20)
    parser.add_argument("--workers", type=int, default=2)
    parser.add_argument("--redis", action="store_true", help="the Redis store (a redis-server of its own)")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        record, score, seed = play_one_game(args.build, work)
        paused = paused_record()
        print(f"genuine record: {len(record)} bytes, score {score}; paused record: {len(paused)} bytes; "
              f"{args.attackers} attackers at 10/s each for {args.seconds} s, {args.workers} replay workers")
        servers = [("this server", os.path.join(args.build, "orbitleap-server"), True)]
        if args.old_server:
            servers.append(("before tickets", args.old_server, False))
        redis = None
        if args.redis:
            probe = socket.socket()
            probe.bind(("127.0.0.1", 0))
            redis_port = probe.getsockname()[1]
            probe.close()
            redis = subprocess.Popen(["redis-server", "--port", str(redis_port), "--bind", "127.0.0.1", "--save", "",
                                      "--appendonly", "no"], stdout=subprocess.DEVNULL)
            time.sleep(0.5)
        for name, binary, tickets in servers:
            print(name + (" (Redis):" if redis else " (SQLite):"))
            for attack in ("paused", "genuine"):
                extra = ["--replay-workers", str(args.workers)]
                if redis:
                    subprocess.run(["redis-cli", "-p", str(redis_port), "FLUSHALL"], stdout=subprocess.DEVNULL)
                    extra += ["--db", f"redis://127.0.0.1:{redis_port}/0"]
                if tickets:
                    extra += ["--fixed-ticket-seed", str(seed)]
                server = Server(binary, work, f"{name.replace(' ', '-')}-{attack}", extra)
                server.tickets = tickets
                try:
                    run(server, attack, args, record, score, paused)
                finally:
                    server.stop()
        if redis:
            redis.terminate()
            redis.wait(10)


if __name__ == "__main__":
    main()
