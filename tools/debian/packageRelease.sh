#!/usr/bin/env bash
# Prints the release of the system it runs on as the Debian package's
# version names it: deb12 on Debian 12, ubuntu22.04 on Ubuntu 22.04 (ID and
# VERSION_ID of /etc/os-release, or OS_RELEASE's file). Exit code 1 when
# the file does not tell.
set -euo pipefail
file=${OS_RELEASE:-/etc/os-release}
[ -f "$file" ] || { echo "No $file: cannot tell the release." >&2; exit 1; }
id=$(sed -n 's/^ID="\{0,1\}\([a-z0-9.]*\)"\{0,1\}$/\1/p' "$file")
versionId=$(sed -n 's/^VERSION_ID="\{0,1\}\([0-9.]*\)"\{0,1\}$/\1/p' "$file")
if [ -z "$id" ] || [ -z "$versionId" ]; then
    echo "$file names no ID and VERSION_ID: cannot tell the release." >&2
    exit 1
fi
case $id in
debian) echo "deb$versionId" ;;
*) echo "$id$versionId" ;;
esac
