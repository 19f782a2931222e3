#!/usr/bin/env bash
# The set-up that run.sh and test.sh source, on a machine where every package
# reads as missing: stand-ins for dpkg-query, apt-get and sudo come first on
# PATH and record what they are asked, so nothing is installed and no network
# is used. The build goes to a scratch folder (POSELING_BUILD_DIR).
#   - run mode: apt is asked for exactly tools/runPackages.txt, and the build
#     configures and builds the program and the simulator, no test and no
#     benchmark program; run again with everything installed, it says nothing;
#   - test mode (after it): apt is asked for both lists, and the tests and
#     benchmarks are turned on (cmake is a stand-in here: nothing big is built);
#   - run mode in a folder configured for the tests keeps its options and
#     builds just the program and the simulator.
# Usage: setupTest.sh REPOSITORY
set -euo pipefail
repo=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    [ -s "$work/out" ] && sed 's/^/  | /' "$work/out"
    exit 1
}

calls=$work/calls build=$work/build
mkdir "$work/aptStubs" "$work/cmakeStub"
cat >"$work/aptStubs/dpkg-query" <<'EOF'
#!/bin/sh
echo "dpkg-query $*" >>"$STUB_CALLS"
if [ -n "${PACKAGES_INSTALLED:-}" ]; then
    printf 'install ok installed'
    exit 0
fi
echo "dpkg-query: no packages found matching the name" >&2
exit 1
EOF
cat >"$work/aptStubs/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get $*" >>"$STUB_CALLS"
EOF
cat >"$work/aptStubs/sudo" <<'EOF'
#!/bin/sh
echo "sudo $*" >>"$STUB_CALLS"
exec "$@"
EOF
cat >"$work/cmakeStub/cmake" <<'EOF'
#!/bin/sh
echo "cmake $*" >>"$STUB_CALLS"
EOF
chmod +x "$work"/aptStubs/* "$work"/cmakeStub/*
aptOnly=$work/aptStubs:$PATH
aptAndCmake=$work/aptStubs:$work/cmakeStub:$PATH

# setup MODE PATH [VARIABLE=VALUE...]: sources the set-up as the scripts do,
# with its output in out and the stand-ins' calls in calls.
setup() {
    local mode=$1 path=$2
    shift 2
    : >"$calls"
    # shellcheck disable=SC2016 # the inner shell expands its own arguments
    env PATH="$path" STUB_CALLS="$calls" POSELING_BUILD_DIR="$build" "$@" \
        bash -c 'source "$1/tools/setup.sh" "$2"' setup "$repo" "$mode" >"$work/out" 2>&1 ||
        fail "setup $mode exited with $?"
}
packagesIn() { grep -h -v -E '^\s*(#|$)' "$@" | tr '\n' ' ' | sed 's/ $//'; }
installed() { sed -n 's/^apt-get install -y -qq --no-install-recommends //p' "$calls"; }

runList=$(packagesIn "$repo/tools/runPackages.txt")
bothLists=$(packagesIn "$repo/tools/runPackages.txt" "$repo/tools/testPackages.txt")

# Run mode, first time: the run list, one line that says so, a real build.
setup run "$aptOnly"
[ "$(installed)" = "$runList" ] || fail "run mode installed '$(installed)', not '$runList'"
[ "$(grep -c '^apt-get install' "$calls")" -eq 1 ] || fail "run mode called apt-get install more than once"
grep -q '^apt-get update' "$calls" || fail "run mode installed without apt-get update"
head -n 1 "$work/out" | grep -q "^First run: installing $runList with apt-get, then building (.*few minutes)" ||
    fail "first line: $(head -n 1 "$work/out")"
options=$(grep -E '^POSELING_(TESTS|BENCH):BOOL=' "$build/CMakeCache.txt" | sort | tr '\n' ' ')
[ "$options" = "POSELING_BENCH:BOOL=OFF POSELING_TESTS:BOOL=OFF " ] || fail "run mode configured $options"
grep -E '^(GTest_DIR|GTEST_|benchmark_DIR)' "$build/CMakeCache.txt" &&
    fail "run mode looked for GoogleTest or Google Benchmark"
tests=$(cd "$build" && ctest -N)
grep -q '^Total Tests: 0$' <<<"$tests" || fail "run mode registered tests: $tests"
programs=$(cd "$build" && find . -name CMakeFiles -prune -o -type f -perm -u+x -print | sort | tr '\n' ' ')
[ "$programs" = "./app/poselingJD ./tools/scriptServerSim/scriptServerSim " ] ||
    fail "run mode built these programs: $programs"

# Run mode again, nothing missing: nothing installed, nothing said.
setup run "$aptOnly" PACKAGES_INSTALLED=1
grep -q '^apt-get' "$calls" && fail "nothing was missing, yet apt-get was called"
[ ! -s "$work/out" ] || fail "a second run with nothing missing printed something"

# Test mode after the run: both lists, tests and benchmarks turned on.
setup test "$aptAndCmake"
[ "$(installed)" = "$bothLists" ] || fail "test mode installed '$(installed)', not '$bothLists'"
grep -q "^cmake -S $repo -B $build .*-DPOSELING_TESTS=ON -DPOSELING_BENCH=ON" "$calls" ||
    fail "test mode did not turn the tests and benchmarks on: $(cat "$calls")"
grep -q "^cmake --build $build -j [0-9]*$" "$calls" || fail "test mode did not build everything: $(cat "$calls")"

# Run mode in a folder configured for the tests: no new configuration, just
# the program and the simulator built.
sed -i -E 's/^(POSELING_(TESTS|BENCH):BOOL)=OFF$/\1=ON/' "$build/CMakeCache.txt"
setup run "$aptAndCmake" PACKAGES_INSTALLED=1
grep -q '^cmake -S' "$calls" && fail "run mode configured a test build again: $(cat "$calls")"
grep -q "^cmake --build $build -j [0-9]* --target poselingJD scriptServerSim$" "$calls" ||
    fail "run mode did not build just the program and the simulator: $(cat "$calls")"

echo "PASS"
