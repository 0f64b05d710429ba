#!/usr/bin/env bash
# Installs the built .deb into a throwaway root and uses it as a user would:
# apt-get install, the installed renderer loading /usr/lib/vst/Grimlift.so
# on its own, lv2ls listing the bundle, man showing the page, and dpkg -r
# taking every file away again.
#
# The throwaway root is this system's root file system under an overlay in
# a private mount namespace: nothing reaches the real system, and it
# vanishes with the namespace. That needs root and overlay mounts; where
# either is missing the test is skipped with a note. GRIMLIFT_INSTALL_HERE=1
# runs it on the machine itself instead, for a machine that is itself
# thrown away after the run.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tests/package/common.sh
[ -f "$deb" ] || fail "no $deb: run scripts/package.sh first"

# What the test runs inside: a host's default path, the LV2 lister, man.
bash scripts/install-deps.sh lilv-utils man-db

lv2=0
# (The listing is read whole: grep -q would end the pipe early.)
grep -q '\./usr/lib/lv2/Grimlift.lv2/$' <<<"$(dpkg-deb -c "$deb")" && lv2=1
if [ "$lv2" -eq 0 ]; then
  [ "$GRIMLIFT_REQUIRE_LV2" = 1 ] && fail "the .deb holds no LV2 bundle"
  echo "skipped: lv2ls (no LV2 bundle in the .deb yet)"
fi

# The test itself, run as root inside the throwaway root: $1 the .deb.
inside='
set -euo pipefail
deb=$1 lv2=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
# A system set up to leave out manual pages would hide the one tested.
sed -i "\|^path-exclude=*/usr/share/man|d" /etc/dpkg/dpkg.cfg.d/* 2>/dev/null || true
dpkg-query -W grimlift >/dev/null 2>&1 && fail "grimlift is installed already"
apt-get install -y -qq --no-install-recommends "$deb" >/dev/null || fail "apt-get install $deb"
mapfile -t files < <(dpkg -L grimlift)

cd /tmp
info=$(grimlift-render --info) || fail "grimlift-render --info"
grep -q "/usr/lib/vst/Grimlift.so" <<<"$info" || fail "--info does not name /usr/lib/vst/Grimlift.so: $info"
grep -qi "Grimlift" <<<"$info" || fail "--info does not show Grimlift"
grimlift-render >/dev/null || fail "grimlift-render (the demo)"
[ -s /tmp/grimlift-demo-boosted.wav ] || fail "the demo wrote nothing"
if [ "$lv2" = 1 ]; then
  grep -q . <<<"$(lv2ls)" || fail "lv2ls lists nothing"
  grep -qi grimlift <<<"$(lv2ls)" || fail "lv2ls does not list the bundle: $(lv2ls)"
fi
page=$(MANWIDTH=80 man -P cat grimlift-render 2>/dev/null) || fail "man grimlift-render"
grep -q "grimlift-render - run audio files through" <<<"$(col -b <<<"$page")" || fail "man shows: $page"

dpkg -r grimlift >/dev/null || fail "dpkg -r grimlift"
left=()
for f in "${files[@]}"; do
  case "$f" in /.|/usr|/usr/bin|/usr/lib|/usr/share|/usr/share/man|/usr/share/man/man1|/usr/share/doc|/usr/lib/lv2|/usr/lib/clap|/usr/lib/vst3) continue ;; esac
  # A folder another installed package also owns (/usr/lib/vst beside
  # other plug-ins) rightly stays.
  if [ -d "$f" ] && [ ! -L "$f" ] && dpkg -S "$f" >/dev/null 2>&1; then continue; fi
  if [ -e "$f" ] || [ -L "$f" ]; then left+=("$f"); fi
done
[ ${#left[@]} -eq 0 ] || fail "dpkg -r left behind: ${left[*]}"
echo "install test passed: installed, --info loads /usr/lib/vst/Grimlift.so, man page shown, removed without a trace"
'

if [ "${GRIMLIFT_INSTALL_HERE:-0}" = 1 ]; then
  [ "$(id -u)" -eq 0 ] || fail "GRIMLIFT_INSTALL_HERE=1 needs root"
  cp "$deb" /tmp/
  bash -c "$inside" install-test "/tmp/$(basename "$deb")" "$lv2"
  exit 0
fi

if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null; then
  echo "skipped: the install test (needs root and unshare for a throwaway root;" \
       "GRIMLIFT_INSTALL_HERE=1 runs it on this machine)"
  exit 0
fi
scratch=$(mktemp -d)
trap 'rmdir "$scratch" 2>/dev/null || true' EXIT
# Prints OVERLAY-FAILED when the mount is refused, so that the test is then
# skipped rather than failed.
set +e
unshare --mount --fork bash -s -- "$scratch" "$deb" "$lv2" "$inside" <<'EOF'
set -euo pipefail
scratch=$1 deb=$2 lv2=$3 inside=$4
mount -t tmpfs tmpfs "$scratch"
mkdir "$scratch/upper" "$scratch/work" "$scratch/root"
if ! mount -t overlay overlay -o "lowerdir=/,upperdir=$scratch/upper,workdir=$scratch/work" "$scratch/root" 2>/dev/null; then
  echo OVERLAY-FAILED
  exit 3
fi
for d in proc sys dev; do mount --rbind "/$d" "$scratch/root/$d"; done
mount -t tmpfs tmpfs "$scratch/root/tmp"
cp "$deb" "$scratch/root/tmp/"
chroot "$scratch/root" bash -c "$inside" install-test "/tmp/$(basename "$deb")" "$lv2"
EOF
status=$?
set -e
if [ "$status" -eq 3 ]; then
  echo "skipped: the install test (no overlay mount here for a throwaway root;" \
       "GRIMLIFT_INSTALL_HERE=1 runs it on this machine)"
  exit 0
fi
exit "$status"
