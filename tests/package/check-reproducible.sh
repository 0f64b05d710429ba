#!/usr/bin/env bash
# Builds the release packages of the checked-out commit twice, in two fresh
# clones at different paths, one after the other (so at different times),
# under different time zones, umasks and locales, and compares the
# checksums: the two sets of packages must be byte for byte the same.
# Uncommitted changes are not in the clones. Costs two full package builds.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tests/package/common.sh
bash scripts/install-deps.sh git

work=$PWD/build/repro
rm -rf "$work"
first=$work/first/grimlift
second=$work/second/a/much/longer/path/grimlift-clone
commit=$(git rev-parse HEAD)

build_in() {  # clone, umask, TZ, locale
  (
    umask "$2"
    git clone --quiet --no-hardlinks "$PWD" "$1"
    git -C "$1" checkout --quiet "$commit"
    cd "$1"
    echo "== packaging $commit in $1 (umask $2, TZ=$3, LC_ALL=$4)"
    env TZ="$3" LC_ALL="$4" LANG="$4" nice bash scripts/package.sh > "$1.log" 2>&1 ||
      { tail -n 30 "$1.log"; fail "scripts/package.sh in $1 (log: $1.log)"; }
  )
}
build_in "$first" 022 UTC C.UTF-8
build_in "$second" 077 Pacific/Chatham de_DE.UTF-8

if ! diff "$first/$out/SHA256SUMS" "$second/$out/SHA256SUMS"; then
  echo "The two builds differ (above). Compare them with, for example, diffoscope:" >&2
  echo "  diffoscope $first/$out $second/$out" >&2
  fail "the packages are not reproducible"
fi
cat "$first/$out/SHA256SUMS"
rm -rf "$work"
echo "Reproducible: two builds of $commit gave byte-identical packages."
