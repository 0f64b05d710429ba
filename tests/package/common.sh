# shellcheck shell=bash disable=SC2034  # sourced: the names are used by the checks
# Shared by the package checks: the version, the artefacts' names and the
# one switch for the LV2 bundle.

version=$(sed -n 's/^project(Grimlift VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
out=build/package
deb=$out/grimlift_${version}_amd64.deb
tarball=$out/Grimlift-$version-linux-x86_64.tar.gz
zipfile=$out/Grimlift-$version-windows-x64.zip

# The LV2 bundle must be in every install tree and package; set this to 0
# to skip the bundle's checks with a note (a build without it).
GRIMLIFT_REQUIRE_LV2=${GRIMLIFT_REQUIRE_LV2:-1}

# has_lv2 DIR: whether the install tree under DIR (a prefix such as /usr)
# holds the bundle; fails the check when it must and does not.
has_lv2() {
  if [ -d "$1/lib/lv2/Grimlift.lv2" ]; then return 0; fi
  if [ "$GRIMLIFT_REQUIRE_LV2" = 1 ]; then
    echo "FAIL: no LV2 bundle at $1/lib/lv2/Grimlift.lv2" >&2
    exit 1
  fi
  echo "skipped: the LV2 checks (no lib/lv2/Grimlift.lv2 in the install tree yet)"
  return 1
}

fail() { echo "FAIL: $*" >&2; exit 1; }
