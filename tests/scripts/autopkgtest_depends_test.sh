#!/usr/bin/env bash
# debian/tests/control's Depends names, beside the package (@) and its build dependencies
# (@builddeps@), exactly the packages of the rows of tests/tools.txt labelled desktop and
# autopkgtest: what the real-input test configures, builds and runs needs, on a testbed that has
# nothing else. On a difference it prints the Depends field as it must read.
# Usage: autopkgtest_depends_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
source scripts/lib/deps.sh

# The Depends field of the stanza of real-input, one name a line.
declared=$(awk '
    /^Tests:/ { ours = ($2 == "real-input") }
    ours && /^[A-Za-z-]+:/ { field = $1 }
    ours && field == "Depends:" { sub(/^Depends:/, ""); gsub(/,/, " "); for (i = 1; i <= NF; ++i) print $i }
' debian/tests/control | grep -v '^@' | sort -u)
wanted=$(test_tool_packages desktop autopkgtest)

if [ "$declared" != "$wanted" ]; then
    echo "FAIL: debian/tests/control's Depends for real-input differs from tests/tools.txt:" >&2
    diff <(echo "$wanted") <(echo "$declared") | sed -n 's/^</  missing:/p; s/^>/  not in the list:/p' >&2 || true
    echo "It must read:" >&2
    { echo "Depends: @,"; echo "         @builddeps@,"; sed 's/^/         /; s/$/,/' <<<"$wanted"; } >&2
    exit 1
fi
echo "debian/tests/control depends on the $(wc -l <<<"$wanted") packages of the desktop tests' tools"
