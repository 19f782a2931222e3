#!/usr/bin/env bash
# tools/release.sh as a behaviour, on a scratch clone of a small tree whose
# every step is a stand-in: each executable script under its tools/ but
# release.sh and projectVersion.sh records its call and succeeds (the
# packaging ones make their file and print its path, the checks record what
# they were given), and cmake comes first on PATH. So nothing is built, and
# steps that release.sh gains later are stood in for as well.
#   - a bad option, a version without its CHANGELOG entry and a tree with
#     uncommitted changes are refused with one line, before any step runs;
#     --trial goes on with the uncommitted changes and says so;
#   - on a clean tree the zip and the package go to dist/ with SHA256SUMS,
#     exactly the files that the checks were given, and only after every
#     step; the three paths are the last lines;
#   - whichever step fails, the release fails and dist/ gets nothing.
# Usage: releaseTest.sh REPOSITORY
set -euo pipefail
repo=$(cd "$1" && pwd)

# shellcheck source=../support/testScript.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/testScript.sh"
failShows=$work/out

version=2.3.4
tree=$work/tree calls=$work/calls
mkdir -p "$tree/tests/app" "$work/bin"
cp -R "$repo/tools" "$tree/"
cp "$repo/.gitignore" "$tree/"
cp "$repo/tests/app/helpText.txt" "$tree/tests/app/"
printf 'cmake_minimum_required(VERSION 3.21)\nproject(poselingJD VERSION %s LANGUAGES CXX)\n' "$version" \
    >"$tree/CMakeLists.txt"

# The stand-in for every step: STANDIN_FAIL names the one that fails.
cat >"$work/standIn" <<'EOF'
#!/usr/bin/env bash
name=$(basename "$0")
root=$(cd "$(dirname "$0")" && git rev-parse --show-toplevel 2>/dev/null || echo /)
dist=no
[ -e "$root/dist" ] && dist=yes
echo "$name $* (dist/ there: $dist)" >>"$STANDIN_CALLS"
if [ "${STANDIN_FAIL:-}" = "$name" ]; then
    echo "stand-in $name fails" >&2
    exit 1
fi
case $name in
package.sh | packageDeb.sh)
    [ "$name" = package.sh ] && file=$2/poselingJD-$STANDIN_VERSION-windows-x64.zip ||
        file=$2/poseling-jd_${STANDIN_VERSION}_amd64.deb
    mkdir -p "$2"
    echo "$name made this at $(date +%s%N)" >"$file"
    echo "$file"
    ;;
downloadTest.sh | debTest.sh)
    echo "checked $(sha256sum <"${*: -1}" | cut -d ' ' -f 1) $(basename "${*: -1}")" >>"$STANDIN_CALLS"
    ;;
esac
exit 0
EOF
chmod +x "$work/standIn"
while IFS= read -r script; do
    case $script in
    */tools/release.sh | */tools/projectVersion.sh) ;;
    *) cp "$work/standIn" "$script" ;;
    esac
done < <(find "$tree/tools" -name '*.sh' -perm -u+x)
cp "$work/standIn" "$work/bin/cmake"

# changelog TEXT...: CHANGELOG.md with these headings, committed.
changelog() {
    printf '# Changelog\n\n## [Unreleased]\n\n' >"$tree/CHANGELOG.md"
    printf '%s\n\n### Fixed\n- Something.\n\n' "$@" >>"$tree/CHANGELOG.md"
    git -C "$tree" add -A
    git -C "$tree" -c user.name=test -c user.email=test@example.invalid commit -q -m "changelog"
}
git -C "$tree" init -q
changelog "## [$version] - 2026-12-24" "## [2.3.3] - 2026-11-01"

# release [VARIABLE=VALUE...] -- [OPTION...]: runs the release, its output
# in out and the steps' calls in calls; its exit code in code.
release() {
    local variables=()
    while [ "$1" != -- ]; do
        variables+=("$1")
        shift
    done
    shift
    : >"$calls"
    rm -rf "$tree/dist" "$tree/build-release"
    code=0
    env PATH="$work/bin:$PATH" STANDIN_CALLS="$calls" STANDIN_VERSION="$version" "${variables[@]}" \
        "$tree/tools/release.sh" "$@" >"$work/out" 2>&1 || code=$?
}
nothingDone() {
    [ ! -s "$calls" ] || fail "$1: steps ran: $(cat "$calls")"
    [ ! -e "$tree/dist" ] || fail "$1: dist/ was made"
}
oneLine() {
    if [ "$(wc -l <"$work/out")" -ne 1 ] || ! grep -q -E "$2" "$work/out"; then
        fail "$1: not one line that matches '$2'"
    fi
}

# Refusals, before anything is done.
for option in --trail -t trial --trial=yes "--trial --trial" "--trial extra"; do
    # shellcheck disable=SC2086 # the options are split on purpose
    release -- $option
    [ "$code" -eq 2 ] || fail "option '$option': exit code $code, not 2"
    oneLine "option '$option'" '^usage: .*release\.sh \[--trial\]$'
    nothingDone "option '$option'"
done

for heading in "## [2.3.3] - 2026-11-01" "## [$version]" "## $version - 2026-12-24" "## [$version.1] - 2026-12-24"; do
    changelog "$heading"
    for option in "" --trial; do
        # shellcheck disable=SC2086 # no option at all, or one
        release -- $option
        [ "$code" -eq 1 ] || fail "changelog with '$heading' only, '$option': exit code $code, not 1"
        oneLine "changelog with '$heading' only" "^Refused: CHANGELOG.md has no entry '## \[$version\] - <date>'"
        nothingDone "changelog with '$heading' only"
    done
done
changelog "## [$version] - 2026-12-24" "## [2.3.3] - 2026-11-01"

echo "an edit" >>"$tree/tools/release.sh.notes"
release --
[ "$code" -eq 1 ] || fail "untracked file: exit code $code, not 1"
oneLine "untracked file" "^Refused: .* has uncommitted changes"
nothingDone "untracked file"
rm "$tree/tools/release.sh.notes"
echo "# an edit" >>"$tree/CMakeLists.txt"
release --
[ "$code" -eq 1 ] || fail "changed file: exit code $code, not 1"
oneLine "changed file" "^Refused: .* has uncommitted changes"
nothingDone "changed file"

# The trial goes on with the change, and says so.
release -- --trial
[ "$code" -eq 0 ] || fail "trial: exit code $code"
grep -q '^Trial: .* has uncommitted changes' "$work/out" || fail "trial: no line that says so"
tail -n 4 "$work/out" | head -n 1 | grep -q "^=== Poseling JD $version (trial, uncommitted changes)$" ||
    fail "trial: the paths are not announced as a trial's"
git -C "$tree" checkout -q CMakeLists.txt

# The release: the files checked are the files in dist/, copied after every
# step.
release --
[ "$code" -eq 0 ] || fail "release: exit code $code"
zip=$tree/dist/poselingJD-$version-windows-x64.zip deb=$tree/dist/poseling-jd_${version}_amd64.deb
[ "$(tail -n 3 "$work/out")" = "$zip"$'\n'"$deb"$'\n'"$tree/dist/SHA256SUMS" ] ||
    fail "release: the last lines are not the three paths"
[ "$(cd "$tree/dist" && ls)" = "SHA256SUMS"$'\n'"$(basename "$deb")"$'\n'"$(basename "$zip")" ] ||
    fail "release: dist/ holds $(ls "$tree/dist")"
(cd "$tree/dist" && sha256sum --quiet -c SHA256SUMS) || fail "release: SHA256SUMS does not check"
for file in "$zip" "$deb"; do
    grep -q -x -F "checked $(sha256sum <"$file" | cut -d ' ' -f 1) $(basename "$file")" "$calls" ||
        fail "release: $(basename "$file") in dist/ is not the file that was checked"
done
grep -q '^downloadTest.sh ' "$calls" || fail "release: the zip was not checked"
grep -q '^debTest.sh ' "$calls" || fail "release: the package was not checked"
! grep -q 'dist/ there: yes' "$calls" || fail "release: dist/ was there before a step ran: $(cat "$calls")"

# Whichever step fails, nothing goes to dist/.
mapfile -t steps < <(sed -n 's/^\([^ ]*\) .*(dist\/ there: no)$/\1/p' "$calls" | sort -u)
[ "${#steps[@]}" -ge 6 ] || fail "release: only ${#steps[@]} steps: ${steps[*]}"
for step in "${steps[@]}"; do
    release STANDIN_FAIL="$step" --
    [ "$code" -ne 0 ] || fail "$step failed, yet the release ended with exit code 0"
    grep -q "stand-in $step fails" "$work/out" || fail "$step failed unseen"
    [ ! -e "$tree/dist" ] || fail "$step failed, yet dist/ holds $(ls "$tree/dist")"
done
echo "PASS: ${#steps[@]} steps (${steps[*]}), each seen to stop the release before dist/"
