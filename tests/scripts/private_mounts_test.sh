#!/usr/bin/env bash
# scripts/lib/debian-system.sh's in_private_mounts: a script that calls it, then mounts a tmpfs as
# it would for a scratch system, must leave that mount unseen by the namespace it was started from,
# even where that namespace's mounts are shared, as / is on a systemd host. The test runs in a
# mount namespace of its own, whose work folder it makes a shared mount, so the host is untouched.
# Needs root, for mount and unshare; without it the test is skipped (exit code 77).
# Usage: private_mounts_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
[ "$(id -u)" -eq 0 ] || { echo "mounting needs root: skipped"; exit 77; }
if [ -z "${PRIVATE_MOUNTS_TEST_OUTER:-}" ]; then
    PRIVATE_MOUNTS_TEST_OUTER=1 exec unshare --mount --propagation private -- bash "$0" "$@"
fi
work=$(mktemp -d)
trap 'umount -R "$work" 2>/dev/null; rm -rf "$work"' EXIT
mount --bind "$work" "$work"
mount --make-shared "$work"
mkdir "$work/scratch"
mkfifo "$work/mounted" "$work/seen"

# The script: into its own namespace, mount, say so, and hold the mount until the test has looked.
cat >"$work/script" <<SCRIPT
#!/usr/bin/env bash
set -euo pipefail
cd "$source_dir"
source scripts/lib/debian-system.sh
in_private_mounts "$work/script"
mount -t tmpfs scratch "$work/scratch"
echo mounted >"$work/mounted"
read -r _ <"$work/seen"
SCRIPT
chmod +x "$work/script"
"$work/script" &
script=$!
read -r _ <"$work/mounted"
status=0
if mountpoint -q "$work/scratch"; then
    echo "FAIL: the script's tmpfs joined the mounts of the namespace it was started from" >&2
    status=1
fi
echo seen >"$work/seen"
wait "$script" || { echo "FAIL: the script failed" >&2; status=1; }
[ "$status" -ne 0 ] || echo "in_private_mounts: a scratch system's mounts stay in the script's own namespace"
exit "$status"
