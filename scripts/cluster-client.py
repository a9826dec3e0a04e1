#!/usr/bin/env python3
"""The cluster's load client and its checks (run by scripts/cluster inside the client namespace).

load:   threads of keep-alive clients that upload fresh proof-less scores and ask for lists for a
        bounded time; every upload answered 200 is written down (time, level, id, score).
check:  asks the sentinels for the primary and reads every written-down upload back from it:
        an upload is lost when the stored score is below the one acknowledged.
probe:  how long until one front-end answers a given status (a partition's 503, a heal's 200).
proofs: a recorded game uploaded under fresh ids on tickets of their own; how many end verified.
"""
import argparse
import http.client
import json
import random
import socket
import sys
import threading
import time


def upload_body(player, score, level):
    return f"id={player}&score={score}&level={level}"


def run_load(args):
    host, port = args.target.split(":")
    stop_at = time.monotonic() + args.seconds
    lock = threading.Lock()
    totals = {"sent": 0, "acked": 0, "refused": 0, "failed": 0, "queries": 0, "queries_ok": 0}
    acked = []
    latencies = []

    def worker(index):
        rng = random.Random(args.seed * 1000 + index)
        conn = None
        n = 0
        while time.monotonic() < stop_at:
            if conn is None:
                conn = http.client.HTTPConnection(host, int(port), timeout=5)
            level = rng.randint(1, 10)
            query = rng.random() < args.query_share
            start = time.monotonic()
            try:
                if query:
                    conn.request("GET", f"/Rank/Slate042/get_rank_slate042.php??level={level}")
                else:
                    n += 1
                    player = f"{args.seed}{index:03d}{n:07d}"
                    score = rng.randint(1, 1000000)
                    conn.request("POST", "/Rank/Slate042/slate042.php", upload_body(player, score, level),
                                 {"Content-Type": "application/x-www-form-urlencoded"})
                answer = conn.getresponse()
                answer.read()
                status = answer.status
                if answer.getheader("Connection", "").lower() == "close":
                    conn.close()
                    conn = None
            except (OSError, http.client.HTTPException):
                status = -1
                if conn is not None:
                    conn.close()
                conn = None
            took = time.monotonic() - start
            with lock:
                latencies.append(took)
                if query:
                    totals["queries"] += 1
                    totals["queries_ok"] += status == 200
                else:
                    totals["sent"] += 1
                    if status == 200:
                        totals["acked"] += 1
                        acked.append((time.time(), level, player, score))
                    elif status == 503:
                        totals["refused"] += 1
                    else:
                        totals["failed"] += 1
            if status != 200:
                time.sleep(0.02)

    threads = [threading.Thread(target=worker, args=(i,)) for i in range(args.threads)]
    began = time.monotonic()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    wall = time.monotonic() - began
    with open(args.out, "a") as out:
        for row in acked:
            out.write("%.3f %d %s %d\n" % row)
    latencies.sort()
    p99 = latencies[int(0.99 * (len(latencies) - 1))] * 1000 if latencies else 0
    totals.update({"seconds": round(wall, 2), "uploads_per_s": round(totals["sent"] / wall),
                   "queries_per_s": round(totals["queries"] / wall), "p99_ms": round(p99, 1)})
    print(json.dumps(totals))


def resp(sock_file, sock, *commands):
    """Sends the commands as one pipeline; their replies (bytes, int, list or an error string)."""
    out = b""
    for command in commands:
        out += b"*%d\r\n" % len(command)
        for part in command:
            part = part if isinstance(part, bytes) else str(part).encode()
            out += b"$%d\r\n%s\r\n" % (len(part), part)
    sock.sendall(out)

    def read():
        line = sock_file.readline()
        kind, rest = line[:1], line[1:-2]
        if kind == b"+":
            return rest.decode()
        if kind == b"-":
            return "ERR " + rest.decode()
        if kind == b":":
            return int(rest)
        if kind == b"$":
            size = int(rest)
            if size < 0:
                return None
            data = sock_file.read(size + 2)
            return data[:-2]
        if kind == b"*":
            size = int(rest)
            return None if size < 0 else [read() for _ in range(size)]
        raise OSError("bad reply")

    return [read() for _ in commands]


def connect(address):
    host, port = address.rsplit(":", 1)
    sock = socket.create_connection((host, int(port)), timeout=5)
    return sock, sock.makefile("rb")


def primary(sentinels, master):
    for address in sentinels.split(","):
        try:
            sock, f = connect(address)
            named = resp(f, sock, ["SENTINEL", "get-master-addr-by-name", master])[0]
            sock.close()
            if isinstance(named, list) and len(named) == 2:
                return named[0].decode() + ":" + named[1].decode()
        except OSError:
            continue
    return None


def run_check(args):
    found = primary(args.sentinels, args.master)
    if not found:
        print(json.dumps({"error": "no primary named"}))
        return 1
    rows = []
    with open(args.acked) as f:
        for line in f:
            _, level, player, score = line.split()
            rows.append((int(level), player, int(score)))
    sock, f = connect(found)
    lost = 0
    arrivals = 2 ** 33
    for start in range(0, len(rows), 1000):
        chunk = rows[start:start + 1000]
        replies = resp(f, sock, *[["ZSCORE", "orbitleap:rank:{%d}" % level, player] for level, player, _ in chunk])
        for (level, player, score), stored in zip(chunk, replies):
            if not isinstance(stored, bytes) or int(float(stored.decode()) // arrivals) < score:
                lost += 1
    sock.close()
    print(json.dumps({"primary": found, "acknowledged": len(rows), "lost": lost}))
    return 0 if lost == 0 else 2


def run_probe(args):
    host, port = args.target.split(":")
    start = time.monotonic()
    while time.monotonic() - start < args.within:
        try:
            conn = http.client.HTTPConnection(host, int(port), timeout=2)
            conn.request("POST", "/Rank/Slate042/slate042.php", upload_body("1", 1, 1),
                         {"Content-Type": "application/x-www-form-urlencoded"})
            status = conn.getresponse().status
            conn.close()
        except (OSError, http.client.HTTPException):
            status = -1
        if status == args.status:
            print(json.dumps({"status": status, "after_s": round(time.monotonic() - start, 2)}))
            return 0
        time.sleep(0.05)
    print(json.dumps({"status": None, "after_s": None}))
    return 1


def post(host, port, path, body):
    conn = http.client.HTTPConnection(host, int(port), timeout=10)
    conn.request("POST", path, body, {"Content-Type": "application/x-www-form-urlencoded"})
    answer = conn.getresponse()
    text = answer.read().decode(errors="replace")
    conn.close()
    return answer.status, text


def run_proofs(args):
    """Uploads the recorded game under `count` fresh ids, each on a ticket of its own, then waits
    (bounded) until every one is settled: how many were verified."""
    import subprocess
    host, port = args.target.split(":")
    ids, answers = [], {}
    lock = threading.Lock()

    def one(i):
        player = f"{args.seed}{i:04d}"
        status, text = post(host, port, "/Rank/Slate042/ticket", f"id={player}&level=1")
        ticket = json.loads(text).get("ticket", "") if status == 200 else ""
        line = subprocess.run([args.forge, "--server", f"http://{args.target}", "--id", player, "--record", args.record,
                               "--score", str(args.score), "--ticket", ticket], capture_output=True, text=True,
                              timeout=30).stdout.strip()
        kind = " ".join(line.split(" ")[:2])
        with lock:
            answers[kind] = answers.get(kind, 0) + 1
            if line.startswith("200 pending"):
                ids.append(player)

    # Eight at a time, so the jobs pile up faster than two workers take them.
    for start in range(0, args.count, 8):
        batch = [threading.Thread(target=one, args=(i,)) for i in range(start, min(start + 8, args.count))]
        for t in batch:
            t.start()
        for t in batch:
            t.join()
    deadline = time.monotonic() + args.within
    settled = {}
    while ids and time.monotonic() < deadline:
        for player in list(ids):
            conn = http.client.HTTPConnection(host, int(port), timeout=5)
            try:
                conn.request("GET", f"/Rank/Slate042/uploads?id={player}")
                answer = conn.getresponse()
                rows = json.loads(answer.read()) if answer.status == 200 else []
            except (OSError, ValueError, http.client.HTTPException):
                rows = []
            conn.close()
            if rows and rows[0]["status"] != "pending":
                settled[rows[0]["status"]] = settled.get(rows[0]["status"], 0) + 1
                ids.remove(player)
        time.sleep(0.2)
    print(json.dumps({"answers": answers, "settled": settled, "still_pending": len(ids)}))
    return 0 if not ids and set(settled) == {"verified"} else 2


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="command", required=True)
    load = sub.add_parser("load")
    load.add_argument("--target", required=True)
    load.add_argument("--seconds", type=float, default=10)
    load.add_argument("--threads", type=int, default=8)
    load.add_argument("--query-share", type=float, default=0.5)
    load.add_argument("--seed", type=int, default=1)
    load.add_argument("--out", required=True)
    check = sub.add_parser("check")
    check.add_argument("--sentinels", required=True)
    check.add_argument("--master", default="orbit")
    check.add_argument("--acked", required=True)
    probe = sub.add_parser("probe")
    probe.add_argument("--target", required=True)
    probe.add_argument("--status", type=int, required=True)
    probe.add_argument("--within", type=float, default=10)
    proofs = sub.add_parser("proofs")
    proofs.add_argument("--target", required=True)
    proofs.add_argument("--record", required=True)
    proofs.add_argument("--score", type=int, required=True)
    proofs.add_argument("--forge", required=True)
    proofs.add_argument("--count", type=int, default=30)
    proofs.add_argument("--seed", type=int, default=9)
    proofs.add_argument("--within", type=float, default=90)
    args = parser.parse_args()
    if args.command == "load":
        args.seconds = min(args.seconds, 600)  # every run is bounded
        run_load(args)
        return 0
    if args.command == "check":
        return run_check(args)
    if args.command == "proofs":
        return run_proofs(args)
    return run_probe(args)


if __name__ == "__main__":
    sys.exit(main())
