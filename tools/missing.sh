# shellcheck shell=bash
# Sourced by the checks that need tools beyond the build's own (wine, icoutils,
# binutils, ...).
# missing MESSAGE: one of them is not on this machine: says so and skips the
# check (exit code 77, which CTest counts as skipped), or fails it where the
# check is required (under CI, or with POSELING_REQUIRE_WINDOWS=1, as a
# release runs it).
missing() {
    echo "$1"
    if [ -n "${CI:-}" ] || [ "${POSELING_REQUIRE_WINDOWS:-0}" = 1 ]; then
        exit 1
    fi
    exit 77
}
