#!/usr/bin/env python3
"""Measures start-up time to the first completed page load and peak memory of
the client and of two baselines loading the same local page: a minimal Qt
WebEngine program in the engine's off-the-record default profile
("baseline"), and the same program with a disk profile of its own, made as the
client makes its profile ("profile"). The client keeps its web data on disk
for the user's session, which the first baseline does not: the second one
shows what the client adds beyond the engine and that profile.

Each round starts each program twice in one fresh home: a first start (no
profile yet) and a later start (the profile the first one left, which is what
a user meets every day). The page reports its load event to the loopback
server started here; the time is taken from process start to that report.
Memory is the peak of the summed resident set of the process and all its
descendants (the web engine runs in helper processes), sampled until one
second after the report. Each program is ended with SIGTERM, as a session
ends it."""
import argparse
import http.server
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

PAGE = b"""<!doctype html>
<html><head><meta charset="utf-8"><title>Benchmark page</title>
<style>body{font-family:sans-serif;margin:40px}li{margin:4px 0}</style></head>
<body><h1>Benchmark page</h1><ul>%s</ul>
<script>window.addEventListener('load', function () { fetch('loaded', {method: 'POST'}); });</script>
</body></html>""" % b"".join(b"<li>Item %d</li>" % i for i in range(200))

SETTLE = 1.0
TIMEOUT = 90.0


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self):
        super().__init__(("127.0.0.1", 0), Handler)
        self.loaded = {}
        self.cond = threading.Condition()


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path.endswith("/page.html"):
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(PAGE)))
            self.end_headers()
            self.wfile.write(PAGE)
        else:
            self.send_error(404)

    def do_POST(self):
        now = time.monotonic()
        parts = self.path.strip("/").split("/")
        if len(parts) == 3 and parts[0] == "r" and parts[2] == "loaded":
            with self.server.cond:
                self.server.loaded.setdefault(parts[1], now)
                self.server.cond.notify_all()
        self.send_response(204)
        self.end_headers()


def children_map():
    kids = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        ppid = int(stat[stat.rindex(")") + 2:].split()[1])
        kids.setdefault(ppid, []).append(int(name))
    return kids


def tree(root):
    kids = children_map()
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(kids.get(pid, []))
    return found


def rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def stop(proc, seen):
    """Stops the started process, then any of its descendants still running."""
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    for pid in seen:
        if pid == proc.pid:
            continue
        try:
            os.kill(pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass


def environment(home):
    env = dict(os.environ)
    for var, sub in (("XDG_DATA_HOME", "data"), ("XDG_CONFIG_HOME", "config"),
                     ("XDG_CACHE_HOME", "cache"), ("XDG_RUNTIME_DIR", "runtime")):
        env[var] = os.path.join(home, sub)
        os.makedirs(env[var], mode=0o700, exist_ok=True)
    return env


def measure(server, label, argv_for, token, home):
    url = f"http://127.0.0.1:{server.server_address[1]}/r/{token}/page.html"
    env = environment(home)
    env["QT_QPA_PLATFORM"] = "offscreen"
    if os.geteuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    argv = argv_for(url, env)
    seen = set()
    peak = 0
    start = time.monotonic()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        done_at = None
        while True:
            pids = tree(proc.pid)
            seen.update(pids)
            peak = max(peak, sum(rss_kib(p) for p in pids))
            with server.cond:
                loaded = server.loaded.get(token)
            if loaded is not None and done_at is None:
                done_at = loaded
            now = time.monotonic()
            if done_at is not None and now - done_at >= SETTLE:
                break
            if proc.poll() is not None:
                raise RuntimeError(f"{label} ended early with code {proc.returncode}")
            if now - start > TIMEOUT:
                raise RuntimeError(f"{label} did not finish loading within {TIMEOUT:.0f} s")
            time.sleep(0.01)
    finally:
        stop(proc, seen)
    return done_at - start, peak


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--client", required=True)
    ap.add_argument("--baseline", required=True)
    ap.add_argument("--rounds", type=int, default=7)
    args = ap.parse_args()
    if args.rounds < 1:
        sys.exit("--rounds must be at least 1")
    for path in (args.client, args.baseline):
        if not os.access(path, os.X_OK):
            sys.exit(f"not built: {path}")

    def client(url, env):
        folder = os.path.join(env["XDG_DATA_HOME"], "com.quorv.lumetra")
        os.makedirs(folder, mode=0o700, exist_ok=True)
        with open(os.path.join(folder, "data"), "w") as f:
            f.write(url)
        return [args.client]

    def baseline(url, env):
        return [args.baseline, url]

    def profile(url, env):
        return [args.baseline, "--profile", os.path.join(env["XDG_DATA_HOME"], "minimal-web"), url]

    server = Server()
    threading.Thread(target=server.serve_forever, daemon=True).start()
    programs = [("client", client), ("baseline", baseline), ("profile", profile)]
    results = {(p, s): [] for p, _ in programs for s in ("first", "later")}
    try:
        for r in range(args.rounds):
            # Each program in each place of the order, so a drift of the
            # machine's load favours none.
            order = programs[r % 3:] + programs[:r % 3]
            if (r // 3) % 2:
                order.reverse()
            for label, argv_for in order:
                home = tempfile.mkdtemp(prefix="lumetra-bench-")
                try:
                    for start in ("first", "later"):
                        t, m = measure(server, label, argv_for, f"{label}-{start}-{r}", home)
                        results[(label, start)].append((t, m))
                        print(f"round {r + 1} {label:8s} {start:5s} time={t * 1000:7.1f} ms "
                              f"peak={m / 1024:7.1f} MiB", flush=True)
                finally:
                    shutil.rmtree(home, ignore_errors=True)
    finally:
        server.shutdown()
    med = {k: (statistics.median(t for t, _ in v), statistics.median(m for _, m in v)) for k, v in results.items()}
    for (label, start), (t, m) in med.items():
        print(f"median {label:8s} {start:5s} time={t * 1000:7.1f} ms peak={m / 1024:7.1f} MiB")
    def ratio(start, base, figure):
        return med[("client", start)][figure] / med[(base, start)][figure]

    print(f"ratio time={ratio('first', 'baseline', 0):.3f} memory={ratio('first', 'baseline', 1):.3f} "
          f"warm_time={ratio('later', 'baseline', 0):.3f} profile_time={ratio('first', 'profile', 0):.3f} "
          f"profile_warm_time={ratio('later', 'profile', 0):.3f}")


if __name__ == "__main__":
    main()
