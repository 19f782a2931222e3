#!/usr/bin/env bash
# Runs a command in a network namespace of its own, its loopback up: a
# 127.0.0.1:8080 that no other process on the machine shares. Needs root (or
# the right to make the namespace); fails with unshare's message without it.
#
#   privateNetwork.sh COMMAND [ARGUMENT...]
set -euo pipefail
if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGUMENT...]" >&2
    exit 2
fi
# shellcheck disable=SC2016 # the inner shell expands "$@"
exec unshare -n bash -c 'ip link set lo up && exec "$@"' privateNetwork "$@"
