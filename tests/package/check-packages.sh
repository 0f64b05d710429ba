#!/usr/bin/env bash
# Checks the release packages scripts/package.sh left in build/package/:
# exactly the four files, checksums, lintian clean, the .deb's files the
# same as `cmake --install` lays out, the archives' layout, owners and
# times, the DLL's version resource, stripped and hardened binaries, the
# renderer finding the plug-in relative to itself in both layouts, and the
# bit-exact tests against the hardened build the packages come from.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tests/package/common.sh
bash scripts/install-deps.sh lintian python3-pefile binutils

epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
linux_build=build/package-linux
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

echo "-- the four files, and their checksums"
expected=$(printf '%s\n' "$(basename "$deb")" "$(basename "$tarball")" "$(basename "$zipfile")" SHA256SUMS | LC_ALL=C sort)
actual=$(ls -A "$out" | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "$out holds: $actual"
(cd "$out" && sha256sum --check --quiet SHA256SUMS) || fail "SHA256SUMS does not match"

echo "-- lintian"
# (As root lintian says it would rather not be; that note is no finding.)
lintian_out=$(lintian --fail-on error,warning --display-level '>=warning' "$deb" 2>&1 |
  grep -v '^running with root privileges is not recommended!$') || true
[ -z "$lintian_out" ] || fail "lintian: $lintian_out"
lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || fail "lintian fails on the .deb"

echo "-- the .deb's control fields"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = grimlift ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = sound ] || fail "Section: $(field Section)"
[ "$(field Priority)" = optional ] || fail "Priority: $(field Priority)"
grep -q 'libc6 (>=' <<<"$(field Depends)" || fail "Depends not computed from the binaries: $(field Depends)"
grep -q 'libsndfile1' <<<"$(field Depends)" || fail "Depends lacks the renderer's libsndfile1: $(field Depends)"

echo "-- the .deb's files against cmake --install"
cmake --install "$linux_build" --prefix "$scratch/installed/usr" --strip >/dev/null
dpkg-deb -x "$deb" "$scratch/deb"
listing() { (cd "$1" && find . -mindepth 1 \( -type f -printf '%p %m ' -exec sha256sum {} \; \) -o \( ! -type f -printf '%p %m %y\n' \) | LC_ALL=C sort); }
diff <(listing "$scratch/installed") <(listing "$scratch/deb") ||
  fail "the .deb's files differ from cmake --install's (above: < installed, > .deb)"
for f in usr/lib/vst/Grimlift.so usr/bin/grimlift-render usr/share/man/man1/grimlift-render.1.gz \
         usr/share/doc/grimlift/copyright usr/share/doc/grimlift/changelog.gz; do
  [ -f "$scratch/deb/$f" ] || fail "the .deb lacks /$f"
done
# The formats besides VST 2 the package carries, and the virtual packages
# it provides for them (Debian's names, sorted).
formats=()
provides=()
if [ -e "$scratch/deb/usr/lib/clap/Grimlift.clap" ]; then formats+=(clap); provides+=(clap-plugin); fi
if has_lv2 "$scratch/deb/usr"; then
  formats+=(lv2); provides+=(lv2-plugin)
  [ -f "$scratch/deb/usr/lib/lv2/Grimlift.lv2/manifest.ttl" ] || fail "the LV2 bundle has no manifest.ttl"
fi
provides+=(vst-plugin)
if [ -d "$scratch/deb/usr/lib/vst3/Grimlift.vst3" ]; then
  formats+=(vst3); provides+=(vst3-plugin)
  [ -f "$scratch/deb/usr/lib/vst3/Grimlift.vst3/Contents/x86_64-linux/Grimlift.so" ] ||
    fail "the VST 3 bundle has no Contents/x86_64-linux/Grimlift.so"
fi
want=$(IFS=,; echo "${provides[*]}" | sed 's/,/, /g')
[ "$(field Provides)" = "$want" ] || fail "Provides: $(field Provides), expected $want"

echo "-- binaries stripped and hardened"
while IFS= read -r -d '' elf; do
  name=${elf#"$scratch/deb/"}
  sections=$(readelf -SW "$elf")
  ! grep -qE '\.symtab|\.debug_' <<<"$sections" || fail "$name is not stripped"
  grep -q GNU_RELRO <<<"$(readelf -lW "$elf")" || fail "$name has no RELRO segment"
  grep -qE 'BIND_NOW|FLAGS.*NOW' <<<"$(readelf -dW "$elf")" || fail "$name does not bind now"
  ! grep -qE 'RPATH|RUNPATH' <<<"$(readelf -dW "$elf")" || fail "$name names a library path"
  ! grep -aq -- "$PWD" "$elf" || fail "$name names the build folder $PWD"
done < <(find "$scratch/deb" -type f -exec sh -c 'head -c4 "$1" | grep -q "^.ELF"' _ {} \; -print0)
grep -q 'DYN (Position-Independent' <<<"$(readelf -hW "$scratch/deb/usr/bin/grimlift-render")" ||
  fail "grimlift-render is not a position-independent executable"

echo "-- the renderer finds the plug-in relative to itself"
info=$("$scratch/deb/usr/bin/grimlift-render" --info) || fail "installed tree: grimlift-render --info"
grep -q "$scratch/deb/usr/lib/vst/Grimlift.so" <<<"$info" || fail "installed tree: --info shows $info"
tar -xzf "$tarball" -C "$scratch"
info=$("$scratch/Grimlift-$version/grimlift-render" --info) || fail "archive: grimlift-render --info"
grep -q "$scratch/Grimlift-$version/Grimlift.so" <<<"$info" || fail "archive: --info shows $info"
cmp -s "$scratch/Grimlift-$version/Grimlift.so" "$scratch/deb/usr/lib/vst/Grimlift.so" ||
  fail "the archive's Grimlift.so differs from the .deb's"

echo "-- archives and the DLL"
dpkg-deb --fsys-tarfile "$deb" > "$scratch/data.tar"
# Debian's Python, which has Debian's pefile (not one found first on PATH).
/usr/bin/python3 tests/package/check_archives.py "$epoch" "$version" "$tarball" "$zipfile" "$scratch/data.tar" \
  "$(IFS=,; echo "${formats[*]}")"

echo "-- the bit-exact tests against the hardened build"
cmake -S . -B "$linux_build" -DGRIMLIFT_TESTS=ON >/dev/null
cmake --build "$linux_build" -j "$(nproc)" --target vst2_host_tests dsp_tests
# Every case of both programs (the signal chain bit for bit against the
# formulas, the filters, hostile input), and the exported symbols.
"$linux_build/tests/vst2/vst2_host_tests" --gtest_brief=1
"$linux_build/tests/dsp/dsp_tests" --gtest_brief=1
ctest --test-dir "$linux_build" --output-on-failure -R vst2_shared_object
# Back to the packages' configuration, so that the next package build
# compiles nothing anew.
cmake -S . -B "$linux_build" -DGRIMLIFT_TESTS=OFF >/dev/null

echo "Package checks passed."
