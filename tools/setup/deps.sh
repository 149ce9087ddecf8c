#!/usr/bin/env bash
# Installs what building, running and testing the game need on Debian 12:
# the Debian packages and the two OFL fonts from npm. Quiet and quick when all is present.
set -euo pipefail
cd "$(dirname "$0")/../.."

PACKAGES=(build-essential cmake ninja-build pkg-config ccache libsdl2-dev libstb-dev libfreetype-dev
  libharfbuzz-dev libfribidi-dev nlohmann-json3-dev libssl-dev libcurl4-openssl-dev libgtest-dev
  libgmock-dev libbenchmark-dev libgl1-mesa-dri libegl-mesa0 libvorbis-dev xvfb xauth openssl python3
  clang libclang-rt-14-dev clang-format-14 clang-tidy-14)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "deps: installing ${missing[*]}"
  if [ -z "$(ls -A /var/lib/apt/lists 2>/dev/null | grep -v -e lock -e partial)" ]; then
    $SUDO apt-get update -qq
  fi
  if ! $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null; then
    $SUDO apt-get update -qq
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
fi

# npm fetches the fonts: Debian's package when the machine has no npm of its own (a Node.js
# installed another way brings its own npm, which Debian's would clash with).
if ! command -v npm >/dev/null; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "deps: installing npm"
  $SUDO apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq npm >/dev/null
fi

# Fonts: Silkscreen Regular (the pixel display face; the bold cut draws M like H) and Vazirmatn Medium (body text, Persian).
# Their versions are pinned: the art tool letters the Persian wordmark from the body face and the text
# goldens are drawn with both, so a new release of either would change committed pictures.
fonts=assets/fonts
cache=.cache/npm
mkdir -p "$fonts" "$cache"
fetch_font() { # package, path inside the package, target name, licence name
  local pkg=$1 inner=$2 target=$3 licence=$4
  [ -s "$fonts/$target" ] && [ -s "$fonts/$licence" ] && return 0
  command -v npm >/dev/null || { echo "deps: npm is needed to fetch the fonts" >&2; exit 1; }
  local dir
  dir=$(mktemp -d)
  local tarball
  tarball=$(cd "$cache" && npm pack --silent "$pkg" 2>/dev/null | tail -n 1)
  tar -xzf "$cache/$tarball" -C "$dir"
  cp "$dir/package/$inner" "$fonts/$target"
  local lic
  lic=$(find "$dir/package" -maxdepth 3 -iname 'OFL*' -o -maxdepth 3 -iname 'LICENSE*' | head -n 1)
  if [ -n "$lic" ]; then cp "$lic" "$fonts/$licence"; else echo "SIL Open Font License 1.1 ($pkg)" >"$fonts/$licence"; fi
  rm -rf "$dir"
}
fetch_font @expo-google-fonts/silkscreen@0.4.2 400Regular/Silkscreen_400Regular.ttf Silkscreen-Regular.ttf OFL-Silkscreen.txt
fetch_font vazirmatn@33.0.3 fonts/ttf/Vazirmatn-Medium.ttf Vazirmatn-Medium.ttf OFL-Vazirmatn.txt
