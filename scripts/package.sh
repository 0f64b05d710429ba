#!/usr/bin/env bash
# Builds the release packages of the checked-out commit into build/package/:
#   grimlift_<version>_amd64.deb             the Debian package
#   Grimlift-<version>-linux-x86_64.tar.gz   the Linux plug-ins and renderer
#   Grimlift-<version>-windows-x64.zip       the Windows plug-in
#   SHA256SUMS                               the checksums of the three
# Installs what is missing. Two runs on the same commit give the same bytes,
# wherever the checkout is and whoever runs it when: every time stamp is the
# commit's, owners are 0, entries sorted, no build path in a binary.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/install-deps.sh dpkg-dev zip git

version=$(sed -n 's/^project(Grimlift VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
changelog_version=$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)
if [ "$changelog_version" != "$version" ]; then
  echo "packaging/debian/changelog is at $changelog_version, the project at $version:" \
       "add a changelog entry for $version" >&2
  exit 1
fi

# Everything that varies between machines and runs, pinned.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) ||
    { echo "not a git checkout: set SOURCE_DATE_EPOCH to the release's time" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C.UTF-8
umask 022

out=build/package
stage=build/package-stage
linux_build=build/package-linux
rm -rf "$out" "$stage"
mkdir -p "$out" "$stage"

# Gives every file the commit's time and the permissions a umask of 022
# would: archives and the .deb take both from the file system.
normalize() {
  chmod -R u+rw,u-s,g-ws,o-w,go+rX "$@"
  find "$@" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

echo "== Linux build (Debian's hardening flags)"
# dpkg-buildflags maps this checkout's path to "." (-ffile-prefix-map);
# RelWithDebInfo adds -DNDEBUG as in the other builds.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
cmake -S . -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGRIMLIFT_TESTS=OFF -DGRIMLIFT_WERROR=OFF \
  "-DCMAKE_C_FLAGS=$CPPFLAGS $CFLAGS" "-DCMAKE_CXX_FLAGS=$CPPFLAGS $CXXFLAGS" \
  "-DCMAKE_EXE_LINKER_FLAGS=$LDFLAGS" "-DCMAKE_SHARED_LINKER_FLAGS=$LDFLAGS" \
  "-DCMAKE_MODULE_LINKER_FLAGS=$LDFLAGS" >/dev/null
unset CFLAGS CPPFLAGS CXXFLAGS LDFLAGS
cmake --build "$linux_build" -j "$(nproc)"

echo "== Windows build"
bash scripts/build-windows.sh

echo "== Debian package"
# dpkg-shlibdeps and dpkg-gencontrol work in a debian/ folder, with the
# package's tree at debian/grimlift.
pkg=$stage/debian/grimlift
cmake --install "$linux_build" --prefix "$root/$pkg/usr" --strip >/dev/null
mkdir -p "$pkg/DEBIAN"
cp packaging/debian/control packaging/debian/changelog "$stage/debian/"
# The virtual packages Debian names plug-ins of each format by, for each
# format the package carries.
provides=()
[ -e "$pkg/usr/lib/clap/Grimlift.clap" ] && provides+=(clap-plugin)
[ -d "$pkg/usr/lib/lv2/Grimlift.lv2" ] && provides+=(lv2-plugin)
provides+=(vst-plugin)
[ -d "$pkg/usr/lib/vst3/Grimlift.vst3" ] && provides+=(vst3-plugin)
provides=$(IFS=,; echo "${provides[*]}" | sed 's/,/, /g')
mapfile -t elf_files < <(find "$pkg" -type f -exec sh -c 'head -c4 "$1" | grep -q "^.ELF"' _ {} \; -print | LC_ALL=C sort)
(
  cd "$stage"
  dpkg-shlibdeps -Tdebian/substvars "${elf_files[@]#"$stage/"}"
  echo "grimlift:Provides=$provides" >> debian/substvars
  dpkg-gencontrol -pgrimlift -Tdebian/substvars -Pdebian/grimlift
  cd debian/grimlift
  find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum > DEBIAN/md5sums
)
normalize "$pkg"
dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$pkg" "$out/grimlift_${version}_amd64.deb" >/dev/null

# Puts the folder $2 (inside $1) into the archive $3, sorted, owner 0,
# every entry at the commit's time.
make_tar() {
  normalize "$1/$2"
  tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
      --format=gnu -C "$1" -cf - "$2" | gzip -9n > "$3"
}
make_zip() {
  normalize "$1/$2"
  (cd "$1" && find "$2" | LC_ALL=C sort | zip -X -9 -q -@ "$root/$3")
}

echo "== Linux archive"
top=Grimlift-$version
dir=$stage/linux/$top
mkdir -p "$dir"
cp "$pkg/usr/lib/vst/Grimlift.so" "$pkg/usr/bin/grimlift-render" "$dir/"
for other in lv2/Grimlift.lv2 clap/Grimlift.clap vst3/Grimlift.vst3; do
  if [ -e "$pkg/usr/lib/$other" ]; then cp -r "$pkg/usr/lib/$other" "$dir/"; fi
done
sed "s/@VERSION@/$version/g" packaging/linux/README.txt > "$dir/README.txt"
cp LICENSE "$dir/LICENSE"
cp packaging/debian/copyright "$dir/COPYRIGHT"
make_tar "$stage/linux" "$top" "$out/Grimlift-$version-linux-x86_64.tar.gz"

echo "== Windows archive"
dir=$stage/windows/$top
# Linked stripped: a strip here would stamp a time into it.
cmake --install build/windows --prefix "$root/$stage/windows-install" >/dev/null
mkdir -p "$dir"
install -m 0644 "$stage/windows-install/Grimlift.dll" "$dir/"
for other in Grimlift.clap Grimlift.vst3; do
  if [ -e "$stage/windows-install/$other" ]; then cp -r "$stage/windows-install/$other" "$dir/"; fi
done
# A plug-in is loaded, never run: no execute bits, whatever the install gave.
find "$dir" -type f -exec chmod 0644 {} +
# Text files with Windows line ends, for Notepad and friends.
crlf() { sed 's/$/\r/' "$1"; }
crlf packaging/windows/README.txt | sed "s/@VERSION@/$version/g" > "$dir/README.txt"
crlf LICENSE > "$dir/LICENSE.txt"
crlf packaging/debian/copyright > "$dir/COPYRIGHT.txt"
make_zip "$stage/windows" "$top" "$out/Grimlift-$version-windows-x64.zip"

(cd "$out" && sha256sum "grimlift_${version}_amd64.deb" "Grimlift-$version-linux-x86_64.tar.gz" \
   "Grimlift-$version-windows-x64.zip" > SHA256SUMS)
echo "Packages of $(git describe --always --dirty 2>/dev/null || echo "this tree") in $out/:"
cat "$out/SHA256SUMS"
