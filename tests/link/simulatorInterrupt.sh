#!/usr/bin/env bash
# Starts the simulator, waits until it listens, sends it SIGINT (Ctrl-C) and
# checks that it stops by itself with exit code 0.
set -euo pipefail
sim=$1
out=$(mktemp)
"$sim" >"$out" 2>&1 &
pid=$!
i=0
until grep -q "listening on 127.0.0.1:8080" "$out"; do
    i=$((i + 1))
    if [ $i -gt 100 ]; then
        echo "not listening:"
        cat "$out"
        kill "$pid" 2>/dev/null || true
        rm -f "$out"
        exit 1
    fi
    sleep 0.05
done
kill -INT "$pid"
status=0
wait "$pid" || status=$?
cat "$out"
grep -q "scriptServerSim: stopped" "$out" || status=1
rm -f "$out"
exit $status
