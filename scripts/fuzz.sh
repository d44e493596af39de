#!/usr/bin/env bash
# Builds the fuzz targets of Fuzz/ (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, in build/fuzz) and runs them.
#   scripts/fuzz.sh [SECONDS] [TARGET...]  fuzz each target for SECONDS (default 60)
#   scripts/fuzz.sh --replay [TARGET...]   only run every corpus file once (CI)
# Targets: profile settings scene form keyframe model zip particle animmodel hintmenu
# level tables minigame texts sounds config progress clip (default all).
# A run works on a copy of the target's corpus (build/fuzz/corpus/<target>),
# so the committed corpus only grows by hand: a crash is written to
# build/fuzz/artifacts/<target>/; once mended, copy it into
# Fuzz/<target>/corpus/ under a name that says what it was.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
dir="$root/build/fuzz"
all=(profile settings scene form keyframe model zip particle animmodel hintmenu
     level tables minigame texts sounds config progress clip)

replay=0
seconds=60
if [ "${1:-}" = "--replay" ]; then
  replay=1
  shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds="$1"
  shift
fi
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDUSK_FUZZ=ON -DDUSK_TESTS=OFF -DDUSK_BENCH=OFF >/dev/null
cmake --build "$dir" --target $(printf 'fuzz_%s ' "${targets[@]}")

# The targets make their data folders here; one that crashed leaves its
# folder behind, so the place is emptied before every run.
export TMPDIR="$dir/tmp"
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Each input must be done within a few seconds and a sane amount of memory:
# a hang or a runaway allocation is a finding too.
limits=(-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024)

failed=()
for t in "${targets[@]}"; do
  bin="$dir/fuzz/fuzz_$t"
  seeds="$root/Fuzz/$t/corpus"
  if [ "$replay" = 1 ]; then
    echo "== $t: replaying $(ls "$seeds" | wc -l) corpus files"
    "$bin" "${limits[@]}" -runs=0 "$seeds" >"$dir/replay_$t.log" 2>&1 || { tail -40 "$dir/replay_$t.log"; failed+=("$t"); }
    continue
  fi
  work="$dir/corpus/$t"
  artifacts="$dir/artifacts/$t"
  mkdir -p "$work" "$artifacts"
  cp -n "$seeds"/* "$work"/ 2>/dev/null || true
  echo "== $t: fuzzing for ${seconds}s"
  if ! "$bin" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=1 \
       -artifact_prefix="$artifacts/" "$work" >"$dir/fuzz_$t.log" 2>&1; then
    tail -40 "$dir/fuzz_$t.log"
    failed+=("$t")
  else
    grep -E '^stat::(number_of_executed_units|new_units_added)' "$dir/fuzz_$t.log" | tr '\n' ' '
    echo
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz findings in: ${failed[*]} (see $dir/artifacts/ and the logs in $dir)"
  exit 1
fi
echo "fuzz ok: ${targets[*]}"
