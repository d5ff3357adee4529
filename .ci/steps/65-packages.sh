#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# What users install: `cmake --install` into a user's ~/.local (programs,
# manual pages, the Python binding with brumvik.env), the option that leaves
# the programs out, and the Debian packages built as Debian builds them
# (debian/, dpkg-buildpackage), checked with lintian, installed with apt-get
# into a throwaway Debian root (mmdebstrap) and used there: the games, the
# manual pages, the Python modules and a -dev consumer.
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "--- $*"; }
sdl_headless=(env SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy)
version=$(sed -n 's/^project(brumvik VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no project version in CMakeLists.txt"

# Every manual page in $@ is formatted by man without a warning.
check_pages() {
  for page in "$@"; do
    [ -s "$page" ] || fail "no manual page $page"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man --warnings on $page: $warnings"
  done
  echo "manual pages without warnings: $*"
}

step "the README's release build"
timeout 900 cmake --preset release >/dev/null
timeout 900 cmake --build build/release

step "install into ~/.local of a fresh home"
export HOME=$work/home
mkdir -p "$HOME"
timeout 300 cmake --install build/release --prefix "$HOME/.local" >/dev/null
for program in brumvik-sim brumvik-play brumvik-sweep; do
  [ -x "$HOME/.local/bin/$program" ] || fail "$program not installed"
done
check_pages "$HOME"/.local/share/man/man1/brumvik-sim.1 "$HOME"/.local/share/man/man1/brumvik-sweep.1 \
  "$HOME"/.local/share/man/man6/brumvik-play.6
(cd "$work" && timeout 120 "$HOME/.local/bin/brumvik-sim" --seed 1 --ticks 600 >/dev/null) \
  || fail "installed brumvik-sim does not run"
ldd "$HOME/.local/bin/brumvik-sim" | grep -F "libbrumvik.so.1 => $HOME/.local/bin/../lib/" >/dev/null \
  || fail "installed brumvik-sim does not load the installed library"
(cd "$work" && timeout 120 "${sdl_headless[@]}" "$HOME/.local/bin/brumvik-play" --bot --seed 1 \
   --frames 30 --screenshot "$work/home.png") || fail "installed brumvik-play does not run"
(cd "$work" && timeout 120 "$HOME/.local/bin/brumvik-sweep" --help >/dev/null) \
  || fail "installed brumvik-sweep does not find its package"
# Debian's python3 finds the binding in the user site, the binding the
# library, and brumvik.env its library beside it: no variable set.
(cd "$work" && env -u BRUMVIK_LIBRARY -u BRUMVIK_ENV_LIBRARY -u PYTHONPATH /usr/bin/python3 -c '
import sys, brumvik, brumvik.env as e
assert brumvik.load().dll._name.startswith(sys.argv[1]), brumvik.load().dll._name
e.BrumvikVectorEnv(4).reset(seed=1)' "$HOME/.local/lib/") \
  || fail "the binding in ~/.local is not importable, loads another library or has no environment"

step "BRUMVIK_INSTALL_PROGRAMS=OFF leaves the programs out"
timeout 300 cmake -S . -B "$work/noprograms" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBRUMVIK_BUILD_TESTS=OFF -DBRUMVIK_INSTALL_PROGRAMS=OFF >/dev/null
timeout 900 cmake --build "$work/noprograms" >/dev/null
timeout 300 cmake --install "$work/noprograms" --prefix "$work/lib-only" >/dev/null
[ -e "$work/lib-only/lib/libbrumvik.so.1" ] || fail "the library is missing"
[ ! -e "$work/lib-only/bin" ] || fail "programs installed: $(ls "$work/lib-only/bin")"
[ ! -e "$work/lib-only/share/man" ] || fail "manual pages installed without the programs"

step "Debian packages: dpkg-buildpackage -us -uc -b (tests left to the other steps)"
src=$work/deb/brumvik-$version
mkdir -p "$src"
git ls-files -z | tar --null -cf - -T - | tar -xf - -C "$src"
(cd "$src" && DEB_BUILD_OPTIONS="nocheck parallel=4" timeout 900 \
   dpkg-buildpackage -us -uc -b -Pnocheck >"$work/dpkg-buildpackage.log" 2>&1) \
  || { tail -40 "$work/dpkg-buildpackage.log"; fail "dpkg-buildpackage"; }
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
declare -A expect=(
  [libbrumvik1]="usr/lib/$multiarch/libbrumvik.so.$version usr/lib/$multiarch/libbrumvik.so.1"
  [libbrumvik-dev]="usr/include/brumvik.h usr/include/brumvik_version.h usr/lib/$multiarch/libbrumvik.a usr/lib/$multiarch/libbrumvik.so usr/lib/$multiarch/pkgconfig/brumvik.pc usr/lib/$multiarch/cmake/brumvik/brumvikConfig.cmake"
  [brumvik-games]="usr/bin/brumvik-sim usr/games/brumvik-play usr/bin/brumvik-sweep usr/share/man/man1/brumvik-sim.1.gz usr/share/man/man1/brumvik-sweep.1.gz usr/share/man/man6/brumvik-play.6.gz"
  [lua-brumvik]="usr/share/lua/5.1/brumvik.lua"
  [python3-brumvik]="usr/lib/python3/dist-packages/brumvik/__init__.py usr/lib/python3/dist-packages/brumvik/_location.py usr/lib/python3/dist-packages/brumvik/env.py usr/lib/python3/dist-packages/brumvik/sweep/cli.py usr/lib/$multiarch/brumvik/libbrumvik_env.so.1 usr/lib/$multiarch/brumvik/libbrumvik_sweep.so.1"
)
debs=()
for package in "${!expect[@]}"; do
  deb=$work/deb/${package}_${version}_${arch}.deb
  [ -f "$deb" ] || deb=$work/deb/${package}_${version}_all.deb
  [ -f "$deb" ] || fail "no $package package"
  debs+=("$deb")
  dpkg-deb -c "$deb" | sed 's/.* \.\///; s/ -> .*//' >"$work/$package.txt"
  for f in ${expect[$package]}; do
    grep -qxF "$f" "$work/$package.txt" || fail "$package lacks $f"
  done
  dpkg-deb -f "$deb" Package Version Architecture Multi-Arch Depends | sed 's/^/  /'
done
[ "$(dpkg-deb -f "$work/deb/libbrumvik1_${version}_${arch}.deb" Multi-Arch)" = same ] \
  || fail "libbrumvik1 is not Multi-Arch: same"
grep -q 'bin/' "$work/libbrumvik1.txt" && fail "libbrumvik1 carries programs"

step "lintian: no error, no warning but those overridden in debian/*.lintian-overrides"
timeout 600 lintian --fail-on error,warning "$work"/deb/*.changes || fail "lintian"
# The overrides and their reasons, for the log (shown, they would count as failures).
timeout 600 lintian --show-overrides "$work"/deb/*.changes 2>/dev/null | tee "$work/lintian.txt" || true
echo "lintian: no error or warning; $(grep -c '^O: ' "$work/lintian.txt" || true) overridden, with the reason above"

step "apt-get install ./*.deb into a throwaway Debian root, then use it"
mkdir -p "$work/in-root/debs"
cp "${debs[@]}" "$work/in-root/debs/"
cp -r tests/consumer "$work/in-root/consumer"
cat >"$work/in-root/check.sh" <<'EOF'
set -eu
cd /tmp
fail() { echo "FAIL (in the packages' root): $*" >&2; exit 1; }
headless="env SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy"
brumvik-sim --version
brumvik-sim --seed 1 --ticks 600 | grep -q '^seed  *1$' || fail "brumvik-sim"
ldd /usr/bin/brumvik-sim | grep -Eq "libbrumvik.so.1 => (/usr)?/lib/$MULTIARCH/libbrumvik.so.1 " || fail "brumvik-sim's library"
$headless /usr/games/brumvik-play --bot --seed 1 --frames 30 --screenshot /tmp/play.png && test -s /tmp/play.png \
  || fail "brumvik-play"
brumvik-sweep run --out /tmp/sweep --seeds 2 --ticks 600 --serial --quiet && test -s /tmp/sweep/games.csv \
  || fail "brumvik-sweep"
for page in brumvik-sim brumvik-sweep brumvik-play; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] && man "$page" | grep -q "^NAME" || fail "man $page: $warnings"
done
python3 -c '
import sys, brumvik, brumvik.env as e, brumvik.sweep
lib = brumvik.load()
assert lib.version_string() == sys.argv[1] and lib.dll._name.startswith("/usr/lib/"), (lib.version_string(), lib.dll._name)
e.BrumvikVectorEnv(4).reset(seed=1)
print("python3-brumvik", lib.version_string(), "from", lib.dll._name)' "$VERSION"
luajit -e 'local b = require("brumvik"); assert(b.version_string() == os.getenv("VERSION"))
  local w = b.World(); w:seed_random(1); w:init_game_session(); print("lua-brumvik", b.version_string())' \
  || fail "lua-brumvik"
cmake -S /tmp/in/consumer -B /tmp/consumer -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build /tmp/consumer >/dev/null
for exe in consumer_shared consumer_static consumer_cxx; do /tmp/consumer/$exe; done
cc -std=c99 -Wall -Werror /tmp/in/consumer/consumer.c -o /tmp/pc_consumer $(pkg-config --cflags --libs brumvik)
/tmp/pc_consumer
echo "packages used from their root: games, manual pages, Python modules, -dev consumers"
EOF
# The packages' dependencies first (from Debian's mirror, as apt-get would
# fetch them), then the packages from their files.
includes=python3,python3-numpy,libsdl2-2.0-0,libsdl2-ttf-2.0-0,libsdl2-image-2.0-0,fonts-dejavu-core
includes+=,man-db,gcc,g++,libc6-dev,cmake,ninja-build,pkg-config,luajit
timeout 900 mmdebstrap --variant=apt --include="$includes" \
  --customize-hook="copy-in '$work/in-root' /tmp" \
  --customize-hook='mv "$1/tmp/in-root" "$1/tmp/in"' \
  --customize-hook='chroot "$1" sh -c "cd /tmp/in/debs && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends ./*.deb"' \
  --customize-hook="chroot \"\$1\" env VERSION=$version MULTIARCH=$multiarch sh /tmp/in/check.sh" \
  bookworm "$work/root" >"$work/mmdebstrap.log" 2>&1 \
  || { tail -40 "$work/mmdebstrap.log"; fail "the packages in a throwaway root"; }
grep -E '^(python3-brumvik|lua-brumvik|brumvik [0-9.]* consumer|packages used)' "$work/mmdebstrap.log" || true
echo "packages: ${!expect[*]} built, linted, installed and used"
