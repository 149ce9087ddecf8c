#!/usr/bin/env bash
# The house's two style checks, run by .ci/run before the tests: every C++ file reads as
# clang-format writes it (.clang-format), and clang-tidy finds nothing (.clang-tidy).
# Both tools are pinned to version 14, Debian 12's, installed by `make deps`: another version
# lays out some lines differently, and the tree is formatted by 14.
#
# Usage: tools/check/style.sh [format|tidy|all] [-p BUILD_DIR] [FILE...]
#   format  the FILEs (default: every tracked .cpp, .hpp and .h) are as clang-format writes them
#   tidy    the FILEs (default: the .cpp files of engine/, services/, src/ and app/) have no
#           clang-tidy finding, compiled as BUILD_DIR's compile_commands.json says (default:
#           build/debug, made by `cmake --preset debug`)
#   all     both (the default)
# Exit status: 0 when clean, 1 when a check finds something (each finding is printed), 2 when
# the check cannot run. JOBS sets how many clang-tidy processes run at once (default: nproc).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"

what=all
case ${1:-} in format | tidy | all) what=$1; shift ;; esac
build=build/debug
if [ "${1:-}" = -p ]; then
  build=${2:?"-p needs a build folder"}
  shift 2
fi
files=("$@")
jobs=${JOBS:-$(nproc)}

need() { # tool: present, and version 14
  command -v "$1" >/dev/null || { echo "style: $1 is missing: run 'make deps'" >&2; exit 2; }
  "$1" --version | grep -q 'version 14\.' || { echo "style: $1 is not version 14" >&2; exit 2; }
}

tracked_sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files '*.cpp' '*.hpp' '*.h'
  else
    find . -path ./build -prune -o -path ./.cache -prune -o -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' \) -print |
      sed 's|^\./||' | sort
  fi
}

check_format() {
  need clang-format-14
  local list=("${files[@]}")
  ((${#list[@]})) || mapfile -t list < <(tracked_sources)
  # --dry-run names each line the tool would change; -Werror makes that a failure.
  local out
  if ! out=$(printf '%s\0' "${list[@]}" |
    xargs -0 -n 32 -P "$jobs" clang-format-14 --style=file:"$root/.clang-format" --dry-run -Werror 2>&1); then
    printf '%s\n' "$out" | sed -nE 's/^([^: ]+):[0-9]+:[0-9]+: error: .*/\1/p' | sort -s -t: -k1,1 | uniq -c |
      awk '{ print $2 ": " $1 " place(s) not as clang-format writes them" }'
    echo "style: run 'clang-format-14 -i' on the files above (a hand-aligned table goes between" \
      "'// clang-format off' and '// clang-format on')"
    return 1
  fi
}

check_tidy() {
  need clang-tidy-14
  [ -f "$build/compile_commands.json" ] || {
    echo "style: $build/compile_commands.json is missing: run 'cmake --preset debug' first" >&2
    exit 2
  }
  local list=("${files[@]}")
  if ! ((${#list[@]})); then
    mapfile -t list < <(git ls-files 'engine/*.cpp' 'services/*.cpp' 'src/*.cpp' 'app/*.cpp' 2>/dev/null ||
      find engine services src app -name '*.cpp' | sort)
  fi
  local log
  log=$(mktemp)
  # One file a process keeps the jobs busy to the end; the counts clang-tidy writes to stderr
  # ("N warnings generated") are noise, its findings go to stdout.
  if ! printf '%s\0' "${list[@]}" |
    xargs -0 -n 1 -P "$jobs" clang-tidy-14 --quiet -p "$build" --config-file="$root/.clang-tidy" >"$log" 2>/dev/null; then
    # A header's finding is reported once per file including it.
    grep -E '(warning|error): ' "$log" | sort -u
    rm -f "$log"
    echo "style: clang-tidy found the above"
    return 1
  fi
  rm -f "$log"
}

status=0
case $what in
  format) check_format || status=1 ;;
  tidy) check_tidy || status=1 ;;
  all)
    check_format || status=1
    check_tidy || status=1
    ;;
esac
exit $status
