#!/usr/bin/env bash
# The game beside a peer 2D platformer, both under their own Xvfb at 1920x1080 for 12 s, started
# together so the machine's load falls on both: CPU seconds, peak memory, the game's frames per
# second and the ratio of the two CPUs. Two scenes: resting on the first screen (a fresh user
# folder: the notice) and in a level (mission1 with the play bot; the peer's first level).
#
#   tools/perf/against_peer.sh [RUNS] [GAME]
#
# RUNS (default 3) pairs of each; GAME is a release build with the QA switches, by default
# build/profile/immortals:
#   cmake -S . -B build/profile -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="-DIMMORTALS_DEBUG_BUILD=1"
#   cmake --build build/profile --target immortals
# The peer is the distribution's SuperTux (apt-get install supertux xvfb), installed only to measure.
set -euo pipefail
runs=${1:-3}
game=${2:-build/profile/immortals}
peer=/usr/games/supertux2
peer_level=/usr/share/games/supertux2/levels/world1/welcome_antarctica.stl
[ -x "$game" ] || { echo "against_peer: no game at $game (build it as the header says)"; exit 2; }
[ -x "$peer" ] || { echo "against_peer: no peer at $peer (apt-get install supertux)"; exit 2; }
command -v xvfb-run >/dev/null || { echo "against_peer: no xvfb-run (apt-get install xvfb)"; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# cpu12 TAG CMD...: "cpu_s peak_mib" of CMD run 12 s under its own Xvfb, into $work/TAG.
cpu12() {
    local tag=$1; shift
    xvfb-run -a -s "-screen 0 1920x1080x24" /usr/bin/time -f "%U %S %M" -o "$work/$tag.time" \
        timeout -s INT 12 "$@" >"$work/$tag.log" 2>&1 || true
    read -r u s m < <(tail -1 "$work/$tag.time")
    echo "$(echo "$u + $s" | bc) $((m / 1024))" >"$work/$tag"
}

pair() {
    local scene=$1 i=$2
    local gdir pdir
    gdir=$(mktemp -d -p "$work") pdir=$(mktemp -d -p "$work")
    if [ "$scene" = resting ]; then
        cpu12 peer env HOME="$pdir" "$peer" -g 1920x1080 &
        cpu12 game "$game" --resolution=1920x1080 --user-dir="$gdir" -- --qa-perf &
    else
        cpu12 peer env HOME="$pdir" "$peer" -g 1920x1080 "$peer_level" &
        cpu12 game "$game" --resolution=1920x1080 --user-dir="$gdir" -- --level=mission1 --autoplay --qa-perf &
    fi
    wait
    read -r gc gm <"$work/game"
    read -r pc pm <"$work/peer"
    # Frames per second: the median of the game's once-a-second reports after the first two.
    local fps
    # (The notice does not report them.)
    fps=$({ grep -o 'fps=[0-9]*' "$work/game.log" || true; } | cut -d= -f2 | tail -n +3 | sort -n |
          awk '{a[NR]=$1} END {print NR ? a[int((NR+1)/2)] : "-"}')
    printf '%-8s run %d: game %6.2f CPU-s %4d MiB %3s fps | peer %6.2f CPU-s %4d MiB | ratio %.3f | load %s\n' \
        "$scene" "$i" "$gc" "$gm" "$fps" "$pc" "$pm" "$(echo "$gc / $pc" | bc -l)" "$(cut -d' ' -f1 /proc/loadavg)"
}

for i in $(seq 1 "$runs"); do pair resting "$i"; done
for i in $(seq 1 "$runs"); do pair level "$i"; done
