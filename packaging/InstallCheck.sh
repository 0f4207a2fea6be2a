#!/usr/bin/env bash
# Proves an installed game stands on its own: from a folder outside the source tree, with the
# tree hidden where the system allows it (a private mount namespace puts an empty folder over
# it), the installed kestrow finds its content beside its binary, plays a few hundred frames
# headless and saves into a temporary data folder, which the installed kestrow-save reads back;
# the installed kestrow-content checks the installed content. Also checks the launcher entry,
# the metainfo, the icons and the man pages are in place.
# Usage: InstallCheck.sh PREFIX [SOURCE_DIR]   (PREFIX holds bin/kestrow and share/kestrow)
set -euo pipefail
prefix="$(cd "${1:?usage: InstallCheck.sh PREFIX [SOURCE_DIR]}" && pwd)"
source_dir="${2:-}"
work="$(mktemp -d "${TMPDIR:-/tmp}/kestrow-install-check.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "install check: $*" >&2; exit 1; }

for f in bin/kestrow bin/kestrow-save bin/kestrow-content share/kestrow/scenes/Island.json \
         share/applications/org.kestrow.Kestrow.desktop share/metainfo/org.kestrow.Kestrow.metainfo.xml \
         share/man/man6/kestrow.6 share/man/man1/kestrow-save.1 share/man/man1/kestrow-content.1; do
  [ -e "$prefix/$f" ] || [ -e "$prefix/$f.gz" ] || fail "missing $f"
done
for n in 16 24 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${n}x${n}/apps/org.kestrow.Kestrow.png"
  [ -s "$icon" ] || fail "missing the ${n}x${n} icon"
done

# Runs a command with the source tree hidden when a private mount namespace can be had.
hidden() {
  if [ -n "$source_dir" ] && [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
    unshare -m sh -c 'mount -t tmpfs tmpfs "$0" && exec "$@"' "$source_dir" "$@"
  else
    "$@"
  fi
}
if [ -n "$source_dir" ] && [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
  echo "install check: the source tree $source_dir is hidden from the game" >&2
fi

cd "$work"
mkdir data state
export XDG_STATE_HOME="$work/state" KESTROW_DATA_DIR="$work/data"
version="$(hidden "$prefix/bin/kestrow" --version)"
case "$version" in "kestrow "*" (commit "*")") ;; *) fail "--version printed: $version" ;; esac

printf '%s\n' '{"op":"new_game","slot":"installed"}' '{"op":"step","frames":300}' \
  '{"op":"save","slot":"installed"}' '{"op":"state"}' '{"op":"quit"}' |
  hidden "$prefix/bin/kestrow" --headless --control - --scene Island --seed 3 >replies.txt 2>log.txt ||
  { cat log.txt >&2; fail "the installed game did not run"; }
[ "$(grep -c '"ok":true' replies.txt)" = 5 ] || { cat replies.txt log.txt >&2; fail "a console op failed"; }
grep -q '"scene":"Island"' replies.txt || fail "the game is not on the island"
grep -q "content from $prefix/bin/../share/kestrow\|content from $prefix/share/kestrow" log.txt ||
  { grep "content from" log.txt >&2; fail "the game did not read the installed content"; }
[ -s data/installed.kestrow ] || fail "no save in the data folder"
[ -s state/kestrow/kestrow.log ] || fail "no log file in the state folder"
hidden "$prefix/bin/kestrow-save" check data/installed.kestrow >/dev/null || fail "kestrow-save cannot read the save"
hidden "$prefix/bin/kestrow-content" check >content.txt || { cat content.txt >&2; fail "the installed content has problems"; }
grep -q "share/kestrow: no problems" content.txt || { cat content.txt >&2; fail "kestrow-content did not check the installed content"; }
echo "install check: $version runs from $prefix" >&2
