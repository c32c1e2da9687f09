#!/usr/bin/env bash
# scripts/build-package run in a small repository of its own named feecalc, with dpkg-buildpackage,
# apt-get, sudo and dpkg's changes of architecture replaced by stubs that log their calls: it builds
# into a new folder from the tracked files as they stand, the last of them deleted in the work tree;
# it builds again into its own folder, removing only what it made there; it refuses a folder that
# holds what it did not make, the clone's parent among them, and removes nothing; with --no-install
# it names what is missing and installs nothing.
# Usage: build_package_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/checks.sh
source "${BASH_SOURCE[0]%/*}/../checks.sh"

# The stubs: each logs its call; dpkg-buildpackage writes a package beside the copy it runs in.
stubs=$work/stubs
calls=$work/calls
mkdir "$stubs"
for program in apt-get sudo; do
    printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$program" "$calls" >"$stubs/$program"
done
cat >"$stubs/dpkg" <<STUB
#!/bin/sh
case "\$1" in --add-architecture) echo "dpkg \$*" >>"$calls"; exit 0 ;; esac
exec /usr/bin/dpkg "\$@"
STUB
cat >"$stubs/dpkg-buildpackage" <<'STUB'
#!/bin/sh
[ -f debian/control ] || { echo "dpkg-buildpackage: not in a source tree" >&2; exit 1; }
echo package >../feecalc_1_amd64.deb
STUB
chmod +x "$stubs"/*
export PATH=$stubs:$PATH

# The repository: the script, what it reads, a control file, two files of its own.
repo=$work/feecalc
mkdir -p "$repo/scripts/lib" "$repo/tests" "$repo/debian"
cp "$source_dir/scripts/build-package" "$repo/scripts/"
cp "$source_dir/scripts/lib/deps.sh" "$repo/scripts/lib/"
cp "$source_dir/tests/tools.txt" "$repo/tests/"
printf 'Source: feecalc\nBuild-Depends: coreutils\n\nPackage: feecalc\nArchitecture: any\n' >"$repo/debian/control"
echo first >"$repo/a-first.txt"
echo last >"$repo/zz-last.txt"
git -C "$repo" init -q
git -C "$repo" add .
git -C "$repo" -c user.name=test -c user.email=test@feecalc.invalid commit -q -m files
rm "$repo/zz-last.txt"
arch=$(dpkg --print-architecture)
build() { "$repo/scripts/build-package" "$@" >"$work/out.log" 2>&1; }

# Step 1: a new folder, with the last tracked file gone from the work tree.
out=$work/packages
if build "$arch" "$out"; then
    [ -f "$out/feecalc/a-first.txt" ] || fail "the copy lacks a tracked file"
    [ ! -e "$out/feecalc/zz-last.txt" ] || fail "the copy holds a file deleted in the work tree"
    [ -f "$out/feecalc_1_amd64.deb" ] || fail "no package in $out"
else
    fail "the build into a new folder failed: $(cat "$work/out.log")"
fi

# Step 2: again into its own folder, where someone put a file of their own since.
echo mine >"$out/notes.txt"
if build "$arch" "$out"; then
    [ -f "$out/notes.txt" ] || fail "the second build removed a file it did not make"
    [ -f "$out/feecalc_1_amd64.deb" ] || fail "no package after the second build"
else
    fail "the build into its own folder failed: $(cat "$work/out.log")"
fi

# Step 3: folders it must refuse, each left as it was: the clone's parent (which holds
# feecalc/debian/control, as the folder of an earlier build would), a folder of someone else's, a
# file, and a folder with an empty list of what was made in it beside a copy it does not list.
mkdir "$work/theirs" "$work/in-the-way" "$work/in-the-way/feecalc"
echo theirs >"$work/theirs/letter.txt"
echo file >"$work/a-file"
touch "$work/in-the-way/.feecalc-package-build"
for refused in "$work" "$work/theirs" "$work/a-file" "$work/in-the-way"; do
    before=$(find "$work" -path "$work/out.log" -prune -o -print | sort | md5sum)
    status=0
    build "$arch" "$refused" || status=$?
    [ "$status" -eq 2 ] || fail "$refused: exit code $status, not 2: $(cat "$work/out.log")"
    after=$(find "$work" -path "$work/out.log" -prune -o -print | sort | md5sum)
    [ "$before" = "$after" ] || fail "$refused: files were removed or added"
done

# Step 4: --no-install where something is missing: a build dependency, a foreign architecture dpkg
# does not know; each named, nothing installed, no folder made.
foreign=s390x
[ "$arch" != "$foreign" ] || foreign=ppc64el
cp "$repo/debian/control" "$work/control"
sed -i 's/^Build-Depends: coreutils/&, feecalc-no-such-package/' "$repo/debian/control"
for case in "$arch:feecalc-no-such-package" "$foreign:dpkg knows no $foreign packages"; do
    case_arch=${case%%:*}
    named=${case#*:}
    [ "$case_arch" = "$arch" ] || cp "$work/control" "$repo/debian/control"
    if build --no-install "$case_arch" "$work/missing-$case_arch"; then
        fail "--no-install $case_arch: built although $named"
    elif ! grep -q "$named" "$work/out.log"; then
        fail "--no-install $case_arch: the message does not say \"$named\": $(cat "$work/out.log")"
    fi
    [ ! -e "$work/missing-$case_arch" ] || fail "--no-install $case_arch: a folder was made"
done

[ ! -s "$calls" ] || fail "the system was changed: $(cat "$calls")"
checks_passed || exit 1
echo "build-package: builds, removes only what it made, refuses the rest, installs nothing when told"
