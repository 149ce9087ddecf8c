#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for N seconds each: its committed corpus and dictionary
# as the start, new inputs into build/fuzz/work/<kind>/, a crash kept in build/fuzz/artifacts/.
# Usage: tools/fuzz/run_all.sh BUILD_DIR SECONDS. Exits non-zero when any target found a fault.
# An allocation the system would refuse fails as it does in the game (a damaged sound can ask the
# Vorbis decoder for 2^64 bytes, which it then refuses) instead of stopping the run; leaks are
# checked by the corpus pass of the sanitizer build, not per input.
set -uo pipefail
cd "$(dirname "$0")/../.."
build=${1:?build folder}
seconds=${2:?seconds per target}
failed=()
for bin in "$build"/fuzz_*; do
  [ -x "$bin" ] || continue
  kind=${bin##*/fuzz_}
  work="$build/work/$kind"
  artifacts="$build/artifacts"
  mkdir -p "$work" "$artifacts"
  dict=()
  [ -f "tests/fuzz/dict/$kind.dict" ] && dict=(-dict="tests/fuzz/dict/$kind.dict")
  echo "fuzz: $kind for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy \
      "$bin" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/$kind-" "${dict[@]}" "$work" "tests/fuzz/corpus/$kind" \
      >"$build/work/$kind.log" 2>&1; then
    failed+=("$kind")
    echo "fuzz: $kind FOUND A FAULT (see $build/work/$kind.log and $artifacts/)"
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$build/work/$kind.log" | tr '\n' ' '
  echo
done
if ((${#failed[@]})); then
  echo "fuzz: faults in ${failed[*]}"
  exit 1
fi
echo "fuzz: every target ran clean"
