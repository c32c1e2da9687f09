#!/usr/bin/env bash
# Every shell script of the project passes Debian's shellcheck, at every severity, with the files it
# sources followed: the scripts, their libraries, CI's, the autopkgtest's and the tests' own. A
# script is a file whose first line runs sh or bash, one named *.sh, or a library that names its
# shell to shellcheck. Build trees (build*/) and git's folder are not looked into.
# Usage: shellcheck_test.sh SOURCE_DIR SHELLCHECK
set -euo pipefail
cd "$1"
shellcheck=$2

scripts=()
while IFS= read -r -d '' file; do
    first=$(head -n 1 "$file" 2>/dev/null | tr -d '\0') || true
    if [[ $file == *.sh || $first =~ ^\#!.*[/\ ](ba)?sh$ || $first =~ ^\#\ shellcheck\ shell= ]]; then
        scripts+=("${file#./}")
    fi
done < <(find . \( -path './build*' -o -path ./.git \) -prune -o -type f -print0 | sort -z)
[ ${#scripts[@]} -gt 0 ] || { echo "FAIL: no shell script found in $PWD" >&2; exit 1; }

"$shellcheck" --external-sources "${scripts[@]}"
echo "shellcheck: ${#scripts[@]} scripts clean"
