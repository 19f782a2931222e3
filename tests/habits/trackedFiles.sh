# shellcheck shell=bash
# What the checks over the files that the repository tracks share, sourced
# at their start.

# enterWorkTree REPOSITORY: changes into the repository. A copy of the
# sources without their history has no list of tracked files: there the
# check is skipped (exit code 77), except under CI (CI set), which checks out
# a clone, so that a missing list is a failure there (exit code 1).
enterWorkTree() {
    git -C "$1" rev-parse --is-inside-work-tree >/dev/null 2>&1 || {
        echo "$1 is no git work tree: no list of tracked files."
        [ -n "${CI:-}" ] && exit 1
        exit 77
    }
    cd "$1" || exit 1
}
