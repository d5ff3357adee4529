#!/usr/bin/env bash
# What the README's install and package commands make: an install into a
# user's ~/.local whose programs and Python binding work from there, the
# option that leaves the programs out, and the Debian packages, checked with
# dpkg-deb and lintian, unpacked into a throwaway root and run from it.
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "--- $*"; }
sdl_headless=(env SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy)

step "the README's release build"
timeout 900 cmake --preset release >/dev/null
timeout 900 cmake --build build/release

step "install into ~/.local of a fresh home"
export HOME=$work/home
mkdir -p "$HOME"
timeout 300 cmake --install build/release --prefix "$HOME/.local" >/dev/null
for program in brumvik-sim brumvik-play; do
  [ -x "$HOME/.local/bin/$program" ] || fail "$program not installed"
done
(cd "$work" && timeout 120 "$HOME/.local/bin/brumvik-sim" --seed 1 --ticks 600 >/dev/null) \
  || fail "installed brumvik-sim does not run"
ldd "$HOME/.local/bin/brumvik-sim" | grep -F "libbrumvik.so.1 => $HOME/.local/bin/../lib/" >/dev/null \
  || fail "installed brumvik-sim does not load the installed library"
(cd "$work" && timeout 120 "${sdl_headless[@]}" "$HOME/.local/bin/brumvik-play" --bot --seed 1 \
   --frames 30 --screenshot "$work/home.png") || fail "installed brumvik-play does not run"
(cd "$work" && timeout 120 "$HOME/.local/bin/brumvik-sweep" --help >/dev/null) \
  || fail "installed brumvik-sweep does not find its package"
# Debian's python3 finds the binding in the user site, and the binding the library.
(cd "$work" && env -u BRUMVIK_LIBRARY -u PYTHONPATH /usr/bin/python3 -c \
  'import brumvik, sys; sys.exit(0 if brumvik.load().dll._name.startswith(sys.argv[1]) else 1)' \
  "$HOME/.local/lib/") || fail "the binding in ~/.local is not importable or loads another library"

step "BRUMVIK_INSTALL_PROGRAMS=OFF leaves the programs out"
timeout 300 cmake -S . -B "$work/noprograms" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBRUMVIK_BUILD_TESTS=OFF -DBRUMVIK_INSTALL_PROGRAMS=OFF >/dev/null
timeout 900 cmake --build "$work/noprograms" >/dev/null
timeout 300 cmake --install "$work/noprograms" --prefix "$work/lib-only" >/dev/null
[ -e "$work/lib-only/lib/libbrumvik.so.1" ] || fail "the library is missing"
[ ! -e "$work/lib-only/bin" ] || fail "programs installed: $(ls "$work/lib-only/bin")"

step "Debian packages: (cd build/release && cpack -G DEB)"
rm -f build/release/*.deb
(cd build/release && timeout 600 cpack -G DEB >/dev/null)
version=$(sed -n 's/^#define BRUMVIK_VERSION_STRING "\(.*\)"$/\1/p' build/release/include/brumvik_version.h)
declare -A expect=(
  [libbrumvik1]="usr/lib/libbrumvik.so.$version"
  [libbrumvik-dev]="usr/include/brumvik.h usr/lib/libbrumvik.a usr/lib/libbrumvik.so usr/lib/pkgconfig/brumvik.pc usr/lib/cmake/brumvik/brumvikConfig.cmake"
  [brumvik-games]="usr/bin/brumvik-sim usr/bin/brumvik-play usr/bin/brumvik-sweep usr/lib/brumvik/libbrumvik_sweep.so.1"
  [python3-brumvik]="usr/lib/python3/dist-packages/brumvik/__init__.py usr/lib/python3/dist-packages/brumvik/_location.py"
)
declare -A depends=(
  [libbrumvik1]="libc6"
  [libbrumvik-dev]="libbrumvik1 (= $version)"
  [brumvik-games]="libbrumvik1 (= $version) fonts-dejavu-core libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0"
  [python3-brumvik]="python3 libbrumvik1 (= $version)"
)
mkdir "$work/root"
for package in "${!expect[@]}"; do
  deb=$(ls build/release/"${package}"_"${version}"_*.deb 2>/dev/null) || fail "no $package package"
  dpkg-deb -c "$deb" | sed 's/.* \.\///; s/ -> .*//' >"$work/$package.txt"
  for f in ${expect[$package]}; do
    grep -qxF "$f" "$work/$package.txt" || fail "$package lacks $f"
  done
  deps=$(dpkg-deb -f "$deb" Depends)
  for d in ${depends[$package]//(= $version)/(=_$version)}; do
    grep -qF "${d//_/ }" <<<"$deps" || fail "$package does not depend on ${d//_/ } ($deps)"
  done
  echo "$package: $(wc -l <"$work/$package.txt") entries; Depends: $deps"
  dpkg-deb -x "$deb" "$work/root"
done
grep -q 'bin/' "$work/libbrumvik1.txt" && fail "libbrumvik1 carries programs"

if command -v lintian >/dev/null; then
  step "lintian"
  # Left to whoever publishes the packages: the licence text, a changelog, a
  # real maintainer address and manual pages.
  accepted='no-copyright-file|no-changelog|bogus-mail-host|no-manual-page'
  timeout 600 lintian build/release/*.deb 2>&1 | tee "$work/lintian.txt" || true
  if grep -E '^E: ' "$work/lintian.txt" | grep -vE ": ($accepted)( |$)"; then
    fail "lintian errors"
  fi
fi

step "the packaged games and binding, run from the unpacked root"
root=$work/root
(cd "$work" && timeout 120 "$root/usr/bin/brumvik-sim" --seed 1 --ticks 600 | grep '^seed        1$' >/dev/null) \
  || fail "packaged brumvik-sim"
ldd "$root/usr/bin/brumvik-sim" | grep -F "libbrumvik.so.1 => $root/usr/bin/../lib/" >/dev/null \
  || fail "packaged brumvik-sim does not load the packaged library"
(cd "$work" && timeout 120 "${sdl_headless[@]}" "$root/usr/bin/brumvik-play" --bot --seed 1 \
   --frames 30 --screenshot "$work/deb.png") && test -s "$work/deb.png" || fail "packaged brumvik-play"
(cd "$work" && env -u BRUMVIK_LIBRARY PYTHONPATH="$root/usr/lib/python3/dist-packages" /usr/bin/python3 -c \
  'import brumvik, sys; sys.exit(0 if brumvik.load().dll._name.startswith(sys.argv[1]) else 1)' \
  "$root/usr/lib/") || fail "packaged binding"
(cd "$work" && env -u BRUMVIK_LIBRARY -u PYTHONPATH timeout 120 "$root/usr/bin/brumvik-sweep" run \
   --out "$work/sweep" --seeds 2 --ticks 600 --serial --quiet) && test -s "$work/sweep/games.csv" \
  || fail "packaged brumvik-sweep"
echo "packages: ${!expect[*]} checked"
