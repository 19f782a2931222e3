#!/usr/bin/env bash
# tools/plainReadme/plainReadme.sh, which makes the user's guide README.md
# the plain text of the Windows zip and of the Debian package: a table of
# small guides and the text each must give (the readers' markers, tables,
# code, links, wrapping) and of guides it must refuse; then the repository's
# README.md for both readers: plain ASCII, no Markdown left, no line over 78
# columns but code, no part of the other reader's or of the repository's,
# and every printed line of its table there.
#
#   plainReadmeTest.sh REPOSITORY
# shellcheck disable=SC2016 # the backticks in single quotes are Markdown's, not commands
set -euo pipefail
repo=$(cd "$1" && pwd)
plainReadme=$repo/tools/plainReadme/plainReadme.sh

# shellcheck source=../support/testScript.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/testScript.sh"
keepGoing=yes

# expectText READER GUIDE TEXT: the guide made plain for the reader is the
# title, a blank line and the text.
expectText() {
    local reader=$1 title
    printf '%s' "$2" >"$work/guide.md"
    case $reader in
        windows) title=$'Poseling JD 9.8.7 for Windows (64-bit)\n======================================' ;;
        debian) title=$'Poseling JD 9.8.7 for Debian 12\n===============================' ;;
    esac
    if ! "$plainReadme" "$reader" 9.8.7 "$work/guide.md" >"$work/got" 2>&1; then
        fail "$reader: refused $2: $(cat "$work/got")"
        return
    fi
    printf '%s\n\n%s' "$title" "$3" | cmp -s - "$work/got" || fail "$reader: $2 gave
$(cat "$work/got")"
}

# Each reader gets its own blocks and rows, neither the repository's; a
# block may follow a paragraph without a blank line.
guide='# Poseling JD

Both.
<!-- only windows -->
Windows.
<!-- end -->

<!-- only debian -->
Debian.
<!-- end -->

<!-- only repository -->
Repository.
<!-- end -->

| line | when |
|---|---|
| `all` | always |
| <!-- only windows --> `zip` | on Windows |
| <!-- only debian --> `deb` | on Debian |
'
expectText windows "$guide" 'Both.

Windows.

  all
      always
  zip
      on Windows
'
expectText debian "$guide" 'Both.

Debian.

  all
      always
  deb
      on Debian
'

# Headings, a table of three columns, code, links, pictures, lists.
expectText windows '## Keys and `code`

### Below

| line | when | what to do |
|---|---|---|
| `Error Code:   -1` | at start, see [Below](#below) | press C |
| `A "quoted" one` | | |

Press `` ` `` or `Z`, see [LICENSE](LICENSE) and **this**.
![a picture](docs/images/a.png)

    ./run.sh   # kept as it is

```json
{ "d0": 90 }
```

1. First, wrapped at the seventy-eighth column of the text, where it goes on
   under itself.
- An item.
' 'Keys and "code"
---------------

Below
~~~~~

  Error Code:   -1
      When: at start, see "Below"
      What to do: press C

  A "quoted" one

Press "`" or "Z", see LICENSE and this.

    ./run.sh   # kept as it is

    { "d0": 90 }

1. First, wrapped at the seventy-eighth column of the text, where it goes on
   under itself.

  - An item.
'

# Guides it refuses, rather than leave Markdown in the text.
while IFS='|' read -r why guide; do
    printf '%b' "$guide" >"$work/guide.md"
    "$plainReadme" windows 9.8.7 "$work/guide.md" >"$work/got" 2>&1 && fail "took $why"
done <<'REFUSED'
a code span that is not closed|Press `Z.\n
a marker inside another's block|<!-- only windows -->\n<!-- only debian -->\nX\n<!-- end -->\n<!-- end -->\n
a marker without its end|<!-- only windows -->\nX\n
an end without its marker|X\n<!-- end -->\n
a reader it does not know|<!-- only linux -->\nX\n<!-- end -->\n
a row of another width|\n| a | b |\n|---|---|\n| c |\n
REFUSED

# The repository's guide, for both readers.
for reader in windows debian; do
    text=$work/$reader.txt
    "$plainReadme" "$reader" 9.8.7 >"$text" || {
        fail "$reader: README.md cannot be made plain text"
        continue
    }
    LC_ALL=C grep -n '[^ -~]' "$text" && fail "$reader: not plain ASCII, above"
    grep -n -F -e '](' -e '<!--' -e '**' -e '```' -e '|---' "$text" && fail "$reader: Markdown left, above"
    # Code is indented by four; everything else fits 78 columns.
    awk 'length > 78 && !/^    /' "$text" | grep . && fail "$reader: lines over 78 columns, above"
    grep -n -i -e 'docs/' -e '\.md\b' -e 'CONTRIBUTING' -e './test.sh' "$text" && fail "$reader: the repository's parts, above"
    case $reader in
        windows) other=(-e 'apt install' -e 'Cannot open the display' -e 'xvfb-run') ;;
        debian) other=(-e 'certutil' -e 'SmartScreen' -e 'Cannot open the window') ;;
    esac
    grep -n "${other[@]}" "$text" && fail "$reader: the other reader's parts, above"

    # Every printed line of the README's table that is this reader's (the
    # first cell of each row, its Markdown taken off) is in the text, blanks
    # and quotes aside: the text wraps long lines and quotes code in a
    # sentence.
    flat=$(tr -s ' \n' '  ' <"$text" | tr -d '"')
    rows=0
    while IFS= read -r line; do
        rows=$((rows + 1))
        grep -q -F -- "$line" <<<"$flat" || fail "$reader: the printed line $line is missing"
    done < <(awk -v reader="$reader" '
        /^## What the program prints/ { inside = 1; next }
        /^## / { inside = 0 }
        inside && /^\| / && !/^\| line \|/ {
            if (match($0, /<!-- only [a-z]+ -->/) && substr($0, RSTART + 10, RLENGTH - 14) != reader)
                next
            cell = $0
            sub(/<!-- only [a-z]+ -->/, "", cell)
            split(cell, cells, "|")
            cell = cells[2]
            gsub(/[`"]/, "", cell)
            gsub(/ +/, " ", cell)
            sub(/^ /, "", cell)
            sub(/ $/, "", cell)
            print cell
        }' "$repo/README.md")
    [ "$rows" -ge 20 ] || fail "$reader: only $rows printed lines found in README.md's table"
done

passOrFail "The plain-text guides of the zip and the package are README.md without its Markdown."
