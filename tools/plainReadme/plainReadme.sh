#!/usr/bin/env bash
# Writes the user's guide, README.md, as the plain text that a download
# carries: README.txt in the Windows zip (tools/windows/package.sh), README
# in the Debian package's documentation (cmake/packaging.cmake). README.md
# stays the one source of the keys, the options, the poses, the printed lines
# and the troubleshooting; this script only changes their form.
#
#   plainReadme.sh windows|debian VERSION [README.md]
#
# The text goes to standard output, with LF line ends. Its first line is the
# title, "Poseling JD VERSION for Windows (64-bit)" or "... for Debian 12",
# underlined with =. README.md is read in the small part of Markdown it is
# written in:
#
#   <!-- only windows|debian|repository -->   the lines up to <!-- end -->
#       belong to that reader alone (repository: README.md itself), and a
#       table row that holds such a marker is that reader's alone
#   # title                 dropped: the title above stands for it
#   ## heading, ### heading underlined with - and with ~
#   paragraphs, "- " and "1. " list items   wrapped at 78 columns
#   | table |               a row a block: its first cell, then the others
#                           indented (with their column's name where there
#                           are more than two columns)
#   ``` fenced and 4-space indented code   indented by 4, as they are
#   `code`                  "code", but bare where it holds a " itself or is
#                           a table cell alone; runs of blanks are kept
#   **bold**                its text
#   [text](#anchor)         "text" (a section of this text); [text](link):
#                           text; ![picture](file): nothing
#
# Anything else that would leave Markdown in the text (an unclosed code span,
# a nested marker, a row of another width than its table) stops the script
# with a message and exit code 1, so that the packaging stops too.
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ] || { [ "$1" != windows ] && [ "$1" != debian ]; }; then
    echo "usage: $0 windows|debian VERSION [README.md]" >&2
    exit 2
fi
platform=$1 version=$2
readme=${3:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/README.md}
case $platform in
    windows) title="Poseling JD $version for Windows (64-bit)" ;;
    debian) title="Poseling JD $version for Debian 12" ;;
esac

LC_ALL=C awk -v platform="$platform" -v title="$title" '
function fail(message) {
    printf "%s:%d: %s\n", FILENAME, FNR, message > "/dev/stderr"
    failed = 1
    exit 1
}

function repeat(c, n,    s) {
    s = ""
    while (n-- > 0)
        s = s c
    return s
}

function trim(s) {
    sub(/^[ \t]+/, "", s)
    sub(/[ \t]+$/, "", s)
    return s
}

# One blank line between blocks, none at the start, never two.
function blank() {
    if (printed && !lastBlank) {
        print ""
        lastBlank = 1
    }
}

function emit(line) {
    print line
    printed = 1
    lastBlank = 0
}

# The text of a run of Markdown, without its markup. A code span comes in
# double quotes, which set it off from the words around it; blanks inside it
# that must stay as they are (two or more in a row) become \001, which wrap()
# turns back into blanks without breaking a line there.
function inline(s,    out, n, run, rest, closeAt, code, text, target, i) {
    out = ""
    while (s != "") {
        if (substr(s, 1, 1) == "`") {
            match(s, /^`+/)
            n = RLENGTH
            run = substr(s, 1, n)
            rest = substr(s, n + 1)
            closeAt = 0
            for (i = 1; i <= length(rest) - n + 1; i++) {
                if (substr(rest, i, n) == run && substr(rest, i + n, 1) != "`" && (i == 1 || substr(rest, i - 1, 1) != "`")) {
                    closeAt = i
                    break
                }
            }
            if (!closeAt)
                fail("a code span that is not closed: " s)
            code = substr(rest, 1, closeAt - 1)
            if (code ~ /^ .* $/ && code !~ /^ +$/)
                code = substr(code, 2, length(code) - 2)
            while (match(code, /  +/))
                code = substr(code, 1, RSTART - 1) repeat("\001", RLENGTH) substr(code, RSTART + RLENGTH)
            out = out (code ~ /"/ ? code : "\"" code "\"")
            s = substr(rest, closeAt + n)
        } else if (match(s, /^!\[[^]]*\]\([^)]*\)/)) {
            s = substr(s, RLENGTH + 1)
        } else if (match(s, /^\[[^]]*\]\([^)]*\)/)) {
            text = substr(s, 2, index(s, "](") - 2)
            target = substr(s, index(s, "](") + 2, RLENGTH - index(s, "](") - 2)
            s = substr(s, RLENGTH + 1)
            text = inline(text)
            out = out (target ~ /^#/ ? "\"" text "\"" : text)
        } else if (substr(s, 1, 2) == "**") {
            s = substr(s, 3)
        } else {
            out = out substr(s, 1, 1)
            s = substr(s, 2)
        }
    }
    return out
}

# Prints text wrapped at 78 columns, the first line after first, the others
# after rest.
function wrap(text, first, rest,    words, count, i, line, prefix, word) {
    count = split(text, words, /[ \t]+/)
    line = ""
    prefix = first
    for (i = 1; i <= count; i++) {
        word = words[i]
        if (word == "")
            continue
        gsub(/\001/, " ", word)
        if (line != "" && length(prefix line " " word) > 78) {
            emit(prefix line)
            prefix = rest
            line = ""
        }
        line = line == "" ? word : line " " word
    }
    if (line != "")
        emit(prefix line)
}

function flush(    text) {
    if (paragraph == "")
        return
    text = trim(inline(paragraph))
    if (text != "") {
        blank()
        wrap(text, itemFirst, itemRest)
    }
    paragraph = ""
}

function startParagraph(text, first, rest) {
    flush()
    paragraph = text
    itemFirst = first
    itemRest = rest
}

# The cells of a table row, in plain text. A cell that is one code span
# alone (a printed line, a key, an option) needs no quotes to set it off.
function cellsOf(row, cells,    count, i, cell) {
    sub(/^[ \t]*\|/, "", row)
    sub(/\|[ \t]*$/, "", row)
    count = split(row, cells, "|")
    for (i = 1; i <= count; i++) {
        cell = trim(inline(trim(cells[i])))
        if (trim(cells[i]) ~ /^`[^`"]+`$/)
            cell = substr(cell, 2, length(cell) - 2)
        cells[i] = cell
    }
    return count
}

function tableRow(row,    cells, count, i, name) {
    if (!inTable) {
        flush()
        inTable = 1
        columns = cellsOf(row, header)
        tableRows = 0
        return
    }
    if (row ~ /^\|[-| :]+\|$/)
        return
    count = cellsOf(row, cells)
    if (count != columns)
        fail("a row of " count " cells in a table of " columns " columns")
    if (columns > 2 || tableRows == 0)
        blank()
    tableRows++
    wrap(cells[1], "  ", "    ")
    for (i = 2; i <= count; i++) {
        if (cells[i] == "")
            continue
        if (columns > 2) {
            name = toupper(substr(header[i], 1, 1)) substr(header[i], 2)
            wrap(name ": " cells[i], "      ", "        ")
        } else {
            wrap(cells[i], "      ", "      ")
        }
    }
}

function endTable() {
    if (inTable) {
        inTable = 0
        blank()
    }
}

BEGIN {
    emit(title)
    emit(repeat("=", length(title)))
    lastBlank = 0
}

# The reader a block of lines belongs to.
/^<!-- only [a-z]+ -->$/ {
    flush()
    endTable()
    if (only != "")
        fail("a marker inside the block of another")
    only = $3
    if (only != "windows" && only != "debian" && only != "repository")
        fail("no reader " only)
    next
}
/^<!-- end -->$/ {
    flush()
    endTable()
    if (only == "")
        fail("an end without its marker")
    only = ""
    next
}
only != "" && only != platform { next }

# Fenced code, as it is.
/^```/ {
    if (!fenced) {
        flush()
        endTable()
        blank()
    }
    fenced = !fenced
    next
}
fenced {
    emit("    " $0)
    next
}

/^<!--.*-->$/ { next }

/^[ \t]*$/ {
    flush()
    endTable()
    afterBlank = 1
    next
}

# Indented code after a blank line, as it is.
/^    / && afterBlank && paragraph == "" {
    blank()
    emit($0)
    inCode = 1
    afterBlank = 0
    next
}
/^    / && inCode {
    emit($0)
    next
}
{ inCode = 0 }

/^\|/ {
    row = $0
    if (match(row, /<!-- only [a-z]+ -->/)) {
        reader = substr(row, RSTART + 10, RLENGTH - 14)
        if (reader != platform)
            next
        row = substr(row, 1, RSTART - 1) substr(row, RSTART + RLENGTH)
    }
    if (row ~ /<!--/)
        fail("a marker that is not a row of its own or an only marker")
    tableRow(row)
    afterBlank = 0
    next
}
{ endTable() }

/^# / {
    flush()
    afterBlank = 0
    next
}
/^##+ / {
    flush()
    match($0, /^#+/)
    level = RLENGTH
    heading = trim(inline(substr($0, level + 1)))
    blank()
    emit(heading)
    emit(repeat(level == 2 ? "-" : "~", length(heading)))
    blank()
    afterBlank = 0
    next
}

/^- / {
    startParagraph(substr($0, 3), "  - ", "    ")
    afterBlank = 0
    next
}
/^[0-9]+\. / {
    match($0, /^[0-9]+\. /)
    startParagraph(substr($0, RLENGTH + 1), substr($0, 1, RLENGTH), repeat(" ", RLENGTH))
    afterBlank = 0
    next
}
{
    if (paragraph == "")
        startParagraph(trim($0), "", "")
    else
        paragraph = paragraph " " trim($0)
    afterBlank = 0
}

END {
    if (failed)
        exit 1
    if (fenced)
        fail("a code fence that is not closed")
    if (only != "")
        fail("a marker without its end")
    flush()
}
' "$readme"
