#!/usr/bin/env bash
# Every link of the repository's own documents, README.md, CONTRIBUTING.md
# and docs/*.md, leads somewhere: a file or folder of the repository, a
# heading of the same or another document (its anchor made as the hosting
# site makes it: lower case, blanks to hyphens, other punctuation dropped, a
# repeated heading numbered -1, -2, ...), or one of the hosting site's pages
# of the repository (its issues or releases; from README.md at the top
# these are ../../issues and ../../releases). Links to other sites are not
# followed: the suite runs without a network. Links inside code are no
# links. First a table of cases on documents of its own, then the
# repository's.
#
#   linkCheck.sh REPOSITORY
# shellcheck disable=SC2016 # the backticks in single quotes are Markdown's, not commands
set -euo pipefail
repo=$(cd "$1" && pwd)

# shellcheck source=../support/testScript.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/testScript.sh"
keepGoing=yes

# The anchors of the headings of a Markdown file, one a line.
anchorsOf() {
    LC_ALL=C awk '
        /^```/ { fenced = !fenced; next }
        fenced || !/^#+ / { next }
        {
            h = $0
            sub(/^#+ +/, "", h)
            sub(/ +#* *$/, "", h)
            # The text of a link, without its target.
            while (match(h, /\[[^]]*\]\([^)]*\)/)) {
                link = substr(h, RSTART, RLENGTH)
                sub(/\]\(.*/, "", link)
                h = substr(h, 1, RSTART - 1) substr(link, 2) substr(h, RSTART + RLENGTH)
            }
            h = tolower(h)
            gsub(/[^a-z0-9 _-]/, "", h)
            gsub(/ /, "-", h)
            print (seen[h]++ ? h "-" (seen[h] - 1) : h)
        }
    ' "$1"
}

# The links of a Markdown file, as LINE TARGET, outside code blocks and code
# spans.
linksOf() {
    LC_ALL=C awk '
        /^```/ { fenced = !fenced; next }
        fenced { next }
        /^[ \t]*$/ { blankBefore = 1; next }
        /^    / && (blankBefore || indented) { indented = 1; next }
        { indented = 0; blankBefore = 0 }
        {
            line = $0
            # Code spans go first, with their backticks: `` ` `` as well.
            while (match(line, /`+/)) {
                ticks = substr(line, RSTART, RLENGTH)
                rest = substr(line, RSTART + RLENGTH)
                end = index(rest, ticks)
                if (end == 0)
                    break
                line = substr(line, 1, RSTART - 1) substr(rest, end + RLENGTH)
            }
            while (match(line, /\]\([^)]*\)/)) {
                print FNR, substr(line, RSTART + 2, RLENGTH - 3)
                line = substr(line, RSTART + RLENGTH)
            }
        }
    ' "$1"
}

# checkLinks ROOT FILE...: says every link of the files that leads nowhere;
# exit code 1 when there is one.
checkLinks() {
    local root=$1 file line target path anchor resolved bad=0
    shift
    for file in "$@"; do
        while read -r line target; do
            case $target in
                http://* | https://* | mailto:*) continue ;;
            esac
            path=${target%%#*}
            anchor=
            [[ $target == *"#"* ]] && anchor=${target#*#}
            if [ -z "$path" ]; then
                resolved=$file
            else
                resolved=$(realpath -m "$(dirname "$file")/$path")
                case $(realpath -m --relative-to="$root" "$resolved") in
                    ../../issues | ../../releases | ../../releases/latest)
                        [ -z "$anchor" ] && continue
                        ;;
                esac
                if [[ $resolved != "$root"/* ]] || [ ! -e "$resolved" ]; then
                    echo "${file#"$root"/}:$line: $target: no such file in the repository"
                    bad=1
                    continue
                fi
            fi
            if [ -n "$anchor" ] && ! anchorsOf "$resolved" | grep -q -x -F -- "$anchor"; then
                echo "${file#"$root"/}:$line: $target: no such heading"
                bad=1
            fi
        done < <(linksOf "$file")
    done
    return "$bad"
}

# The cases: a document of links, each good or bad, in a tree of its own.
mkdir -p "$work/tree/docs"
cat >"$work/tree/docs/page.md" <<'PAGE'
# A page

## How to add a `key`, and (why)

## Again
## Again
PAGE
touch "$work/tree/LICENSE"
while IFS='|' read -r verdict link; do
    printf 'See [it](%s).\n' "$link" >"$work/tree/README.md"
    if checkLinks "$work/tree" "$work/tree/README.md" >"$work/out"; then got=good; else got=bad; fi
    [ "$got" = "$verdict" ] || fail "the link ($link) reads $got: $(cat "$work/out")"
done <<'CASES'
good|LICENSE
good|docs
good|docs/page.md
good|docs/page.md#a-page
good|docs/page.md#how-to-add-a-key-and-why
good|docs/page.md#again-1
good|../../issues
good|../../releases/latest
good|https://example.invalid/nowhere
bad|LICENSE.txt
bad|docs/page.md#how-to-add-a-key
bad|docs/page.md#again-2
bad|#a-page
bad|../../wiki
bad|../outside.md
CASES
# Code is no link; a link beside a code span is.
printf 'In code: `[no](nothing.md)`, ``a ` [no](nothing.md)``\n\n    [no](nothing.md)\n\n```\n[no](nothing.md)\n```\n' \
    >"$work/tree/README.md"
checkLinks "$work/tree" "$work/tree/README.md" >"$work/out" || fail "a link inside code was followed: $(cat "$work/out")"
printf 'A `span` and [a link](nothing.md)\n' >"$work/tree/README.md"
checkLinks "$work/tree" "$work/tree/README.md" >"$work/out" && fail "a link beside a code span was not followed"

# The repository's documents.
documents=("$repo/README.md" "$repo/CONTRIBUTING.md" "$repo"/docs/*.md)
checkLinks "$repo" "${documents[@]}" || fail "links that lead nowhere, above"
passOrFail "Every link of README.md, CONTRIBUTING.md and docs/*.md leads somewhere (${#documents[@]} documents)."
