#!/usr/bin/env bash
# A clean Debian 12 root, and commands run in it as in a container of the
# hosting site's runner (Docker), on this machine, without a container
# engine: the root is made by mmdebstrap, and each command runs in it under
# bubblewrap with a network of its own through slirp4netns. As root.
#
#   debianRoot.sh create DIR
#       A fresh Debian 12 (bookworm) in DIR, as small as the debian:12 image
#       (mmdebstrap's minbase, with this system's Debian sources). The first
#       call of a day makes it (a minute or two) and keeps it as a tarball in
#       ${XDG_CACHE_HOME:-~/.cache}/poselingJD/ci/; later ones unpack that.
#
#   debianRoot.sh run DIR [OPTION...] -- COMMAND [ARG...]
#       Runs COMMAND as root in the root DIR, as Docker runs a container's
#       process: namespaces of its own (mounts, processes, IPC, host name,
#       network), Docker's default capabilities and no others, /proc/sys
#       read-only, a minimal /dev with a 64 MB /dev/shm, its own loopback
#       (port 8080 there is nobody else's) and the outside reached through
#       slirp4netns (DNS 10.0.2.3), a clean environment (PATH, HOME=/root,
#       and what --env adds; NODE_EXTRA_CA_CERTS with this machine's file,
#       where it names one, for a network that inspects TLS). Exit code:
#       COMMAND's.
#       --cap-add CAP        one more capability (SYS_ADMIN, SYS_PTRACE, ...),
#                            as docker's option of that name
#       --privileged         every capability and /proc/sys writable, as
#                            docker --privileged (of the devices, only
#                            /dev/net/tun is added)
#       --env NAME=VALUE     an environment variable
#       --bind SRC DEST      SRC of this machine at DEST in the root
#       --ro-bind SRC DEST   the same, read-only
#       --workdir DIR        the working folder (default /)
#
# Docker's seccomp filter is not imitated: what it refuses without a
# capability (unshare, mount, ptrace) the kernel refuses without that
# capability too. Needs mmdebstrap, bubblewrap and slirp4netns (and, for
# create, the network).
set -euo pipefail

die() {
    echo "debianRoot: $*" >&2
    exit 1
}
[ "$(id -u)" -eq 0 ] || die "runs as root only"
home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
cacheDir=${XDG_CACHE_HOME:-$home/.cache}/poselingJD/ci

# The capabilities that Docker gives a container by default.
dockerCapabilities=(CHOWN DAC_OVERRIDE FOWNER FSETID KILL SETGID SETUID SETPCAP NET_BIND_SERVICE NET_RAW
    SYS_CHROOT MKNOD AUDIT_WRITE SETFCAP)

# The Debian sources of this system (deb822 or one-line), for mmdebstrap.
debianSources() {
    local file
    for file in /etc/apt/sources.list.d/debian.sources /etc/apt/sources.list; do
        if [ -f "$file" ] && grep -q -E '^(URIs:|deb )' "$file"; then
            echo "$file"
            return 0
        fi
    done
    echo "deb http://deb.debian.org/debian bookworm main"
    echo "deb http://deb.debian.org/debian bookworm-updates main"
    echo "deb http://deb.debian.org/debian-security bookworm-security main"
}

create() {
    local dir=$1 tarball sources=()
    command -v mmdebstrap >/dev/null || die "no mmdebstrap (Debian package mmdebstrap)"
    if [ -e "$dir" ] && [ -n "$(ls -A "$dir")" ]; then
        die "$dir is not empty"
    fi
    mkdir -p "$cacheDir" "$dir"
    tarball=$cacheDir/debian12-minbase-$(date -u +%Y%m%d).tar
    (
        flock 9
        if [ ! -f "$tarball" ]; then
            echo "debianRoot: making a Debian 12 root with mmdebstrap (kept as $tarball)" >&2
            mapfile -t sources < <(debianSources)
            rm -f "$cacheDir"/debian12-minbase-*.tar
            mmdebstrap --quiet --variant=minbase --mode=root bookworm "${tarball%.tar}.part.tar" "${sources[@]}" >&2 ||
                die "mmdebstrap failed"
            mv "${tarball%.tar}.part.tar" "$tarball"
        fi
    ) 9>"$cacheDir/debian12.lock"
    tar -xf "$tarball" -C "$dir"
}

# The network namespace that reaches the outside: this one, or where a
# caller runs in a network of its own (unshare -n), that of the nearest
# ancestor process whose network has a default route. Prints the nsenter
# command that enters it, or nothing for this one.
outsideNetwork() {
    ip route show default 2>/dev/null | grep -q . && return 0
    local pid=$$ own namespace
    own=$(readlink /proc/self/ns/net)
    while pid=$(awk '/^PPid:/ { print $2 }' "/proc/$pid/status" 2>/dev/null) && [ -n "$pid" ] && [ "$pid" -gt 1 ]; do
        namespace=$(readlink "/proc/$pid/ns/net" 2>/dev/null) || continue
        [ "$namespace" != "$own" ] || continue
        if nsenter --net="/proc/$pid/ns/net" ip route show default 2>/dev/null | grep -q .; then
            echo "nsenter --net=/proc/$pid/ns/net --"
            return 0
        fi
    done
    echo "debianRoot: no network with a default route found; the root will reach nothing outside" >&2
}

run() {
    local dir=$1
    shift
    [ -d "$dir/etc" ] || die "$dir is no root (debianRoot.sh create $dir)"
    command -v bwrap >/dev/null || die "no bwrap (Debian package bubblewrap)"
    command -v slirp4netns >/dev/null || die "no slirp4netns (Debian package slirp4netns)"
    local capabilities=("${dockerCapabilities[@]}") privileged='' environment=() mounts=() workdir=/
    while [ $# -gt 0 ]; do
        case $1 in
        --cap-add) capabilities+=("${2#CAP_}"); shift 2 ;;
        --privileged) privileged=1; shift ;;
        --env) environment+=("$2"); shift 2 ;;
        --bind | --ro-bind) mounts+=("$1" "$2" "$3"); shift 3 ;;
        --workdir) workdir=$2; shift 2 ;;
        --) shift; break ;;
        *) die "unknown option $1" ;;
        esac
    done
    [ $# -gt 0 ] || die "no command"

    local scratch
    scratch=$(mktemp -d)
    printf 'nameserver 10.0.2.3\n' >"$scratch/resolv.conf"
    printf '127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n' >"$scratch/hosts"
    mkfifo "$scratch/block" "$scratch/ready"

    local sandbox=(bwrap --bind "$dir" / --proc /proc --dev /dev --size 67108864 --tmpfs /dev/shm
        --ro-bind "$scratch/resolv.conf" /etc/resolv.conf --ro-bind "$scratch/hosts" /etc/hosts
        --unshare-pid --unshare-ipc --unshare-uts --unshare-net --unshare-cgroup-try
        --hostname poseling-ci --die-with-parent --new-session --cap-drop ALL)
    if [ -n "$privileged" ]; then
        # Of the devices that a privileged container sees, the one its jobs
        # use: the tunnel device that slirp4netns needs for a root of its own.
        sandbox+=(--cap-add ALL --dev-bind /dev/net/tun /dev/net/tun)
    else
        sandbox+=(--ro-bind /proc/sys /proc/sys)
        local capability
        for capability in "${capabilities[@]}"; do sandbox+=(--cap-add "CAP_$capability"); done
    fi
    sandbox+=("${mounts[@]}" --chdir "$workdir" --info-fd 3 --block-fd 4)

    # A machine whose network inspects TLS trusts its own authority, which
    # node (npm) is told of: the container is told the same.
    if [ -n "${NODE_EXTRA_CA_CERTS:-}" ] && [ -f "$NODE_EXTRA_CA_CERTS" ]; then
        sandbox+=(--ro-bind "$NODE_EXTRA_CA_CERTS" /run/hostCertificates.pem)
        environment+=(NODE_EXTRA_CA_CERTS=/run/hostCertificates.pem)
    fi

    # The sandbox waits (--block-fd) until its network is there.
    env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        "${environment[@]}" "${sandbox[@]}" "$@" 3>"$scratch/info" 4<"$scratch/block" &
    local sandboxPid=$! blockFd childPid='' status
    exec {blockFd}>"$scratch/block"
    local tenths=0
    until childPid=$(sed -n 's/.*"child-pid": *\([0-9]*\).*/\1/p' "$scratch/info") && [ -n "$childPid" ]; do
        kill -0 "$sandboxPid" 2>/dev/null || break
        [ $((tenths += 1)) -lt 100 ] || break
        sleep 0.1
    done
    if [ -z "$childPid" ]; then
        exec {blockFd}>&-
        wait "$sandboxPid" || true
        rm -rf "$scratch"
        die "the sandbox did not start"
    fi
    # shellcheck disable=SC2046 # the prefix is a command and its arguments, or nothing
    $(outsideNetwork) slirp4netns --configure --mtu=65520 --disable-host-loopback --ready-fd=5 \
        "$childPid" tap0 5>"$scratch/ready" >"$scratch/slirp.log" 2>&1 &
    slirpPid=$!
    # Ended with the sandbox, also when this script is.
    trap '[ -z "${slirpPid:-}" ] || kill "$slirpPid" 2>/dev/null || true' EXIT
    trap 'exit 143' TERM INT
    head -c 1 "$scratch/ready" >/dev/null || true
    echo go >&"$blockFd"
    exec {blockFd}>&-
    status=0
    wait "$sandboxPid" || status=$?
    kill "$slirpPid" 2>/dev/null || true
    wait "$slirpPid" 2>/dev/null || true
    rm -rf "$scratch"
    return "$status"
}

case "${1:-}" in
create)
    [ $# -eq 2 ] || die "usage: $0 create DIR"
    create "$2"
    ;;
run)
    [ $# -ge 3 ] || die "usage: $0 run DIR [OPTION...] -- COMMAND [ARG...]"
    shift
    run "$@"
    ;;
*)
    echo "usage: $0 create DIR | run DIR [OPTION...] -- COMMAND [ARG...]" >&2
    exit 2
    ;;
esac
