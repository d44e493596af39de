#!/usr/bin/env bash
# The game binary, headless on the real devices (offscreen video, no sound
# card), started from a folder that is not its own, with a fresh per-user
# folder:
#  1. it closes itself after a few frames (DUSKHALLOW_EXIT_AFTER_FRAMES) with
#     exit code 0, its log in the per-user folder says "Init render [OK]."
#     and ends with the release path, and "game.ini" is written;
#  2. a running game stopped with SIGTERM ends the same clean way;
#  3. a second start while the game runs ends at once without touching the
#     running game's log, and the running game hears of it;
#  4. the running game and its threads may use every processor the shell
#     may (no binding to one);
#  5. without a display, and offscreen not asked for, it says so on stderr
#     and exits non-zero at once instead of running unseen;
#  6. with a per-user folder that cannot be written it warns once on stderr,
#     runs, and still turns a second start away (the lock goes to the
#     user's runtime folder).
# Usage: game_starts.sh <path to duskhallow>
set -u
exe="$1"
work="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"
export XDG_DATA_HOME="$work/data"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
user="$XDG_DATA_HOME/Brevane Entertainment/Duskhallow"
log="$user/log.html"
fail() { echo "FAIL: $*"; [ -f "$log" ] && sed -e 's/<[^>]*>/ /g' "$log" | tr -s ' ' | tail -40; exit 1; }
wait_for_log() { # text, seconds
  for _ in $(seq 1 $(( $2 * 10 ))); do grep -qF "$1" "$log" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}

# 1. A run that ends by itself. The limits only catch a hang: the start draws
# the logos, the loading screen and the menu with Mesa's software renderer,
# which on a busy machine takes several times its usual few seconds.
DUSKHALLOW_EXIT_AFTER_FRAMES=20 timeout -s TERM 30 "$exe"
rc=$?
[ $rc -eq 0 ] || fail "exit code $rc after the frame limit"
grep -qF "Init render [OK]." "$log" || fail "no 'Init render [OK].' in $log"
grep -qF "Start game [OK]." "$log" || fail "the main loop was not entered"
grep -qF "WinApp. OK." "$log" || fail "the release path did not finish"
[ -f "$user/game.ini" ] || fail "no game.ini in $user"
grep -q "^Width=" "$user/game.ini" || fail "game.ini has no video settings"
for f in soundlog.html videolog.html; do [ -f "$user/$f" ] || fail "no $f"; done

# 2. SIGTERM during play (the game runs in the background meanwhile).
rm -f "$log"
"$exe" &
pid=$!
wait_for_log "Start game [OK]." 30 || fail "second run did not start"

# 3. A second start while the first runs.
DUSKHALLOW_EXIT_AFTER_FRAMES=5 timeout -s TERM 30 "$exe"
rc=$?
[ $rc -eq 0 ] || fail "second start: exit code $rc"
grep -qF "Start game [OK]." "$log" || fail "second start rewrote the running game's log"
wait_for_log "The game was started again" 30 || fail "the running game did not hear of the second start"

# 4. No processor binding (it would pass to every thread the game starts).
allowed="$(grep Cpus_allowed_list /proc/self/status | cut -f2)"
for status in /proc/"$pid"/task/*/status; do
  got="$(grep Cpus_allowed_list "$status" | cut -f2)"
  [ "$got" = "$allowed" ] || fail "a thread of the game may only use processors $got (the shell: $allowed)"
done

kill -TERM "$pid"
for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the game did not end within 30 s of SIGTERM"
wait "$pid"
rc=$?
pid=""
[ $rc -eq 0 ] || fail "exit code $rc after SIGTERM"
grep -qF "Close request: signal 15." "$log" || fail "SIGTERM was not taken as a close request"
grep -qF "WinApp. OK." "$log" || fail "the release path did not finish after SIGTERM"
# 5. No display.
rm -f "$log"
for display in "" ":99999"; do
  out="$(env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY="$display" DUSKHALLOW_EXIT_AFTER_FRAMES=5 timeout -s TERM 30 "$exe" 2>&1 >/dev/null)"
  rc=$?
  [ $rc -ne 0 ] && [ $rc -ne 124 ] || fail "no display ($display): exit code $rc"
  echo "$out" | grep -q "Duskhallow cannot start: .*display" || fail "no display ($display): stderr says: $out"
done
grep -qF "Start game [OK]." "$log" && fail "without a display the game started anyway"

# 6. An unwritable per-user folder (its parent is a file).
touch "$work/not-a-folder"
mkdir -m 0700 "$work/run"
(
  export XDG_DATA_HOME="$work/not-a-folder/data" XDG_RUNTIME_DIR="$work/run"
  "$exe" 2>"$work/first.err" &
  first=$!
  for _ in $(seq 1 300); do [ -d "$work/run/duskhallow-$(id -u)" ] && break; sleep 0.1; done
  sleep 1
  kill -0 "$first" 2>/dev/null || { echo "FAIL: the game did not run on an unwritable folder"; cat "$work/first.err"; exit 1; }
  DUSKHALLOW_EXIT_AFTER_FRAMES=5 timeout -s TERM 30 "$exe" 2>"$work/second.err"
  rc=$?
  kill -TERM "$first"; wait "$first"; first_rc=$?
  [ $rc -eq 0 ] || { echo "FAIL: second start on an unwritable folder: exit code $rc"; exit 1; }
  grep -q "already running" "$work/second.err" || { echo "FAIL: a second start was not turned away: $(cat "$work/second.err")"; exit 1; }
  [ $first_rc -eq 0 ] || { echo "FAIL: exit code $first_rc after SIGTERM on an unwritable folder"; exit 1; }
  [ "$(grep -c "cannot be written" "$work/first.err")" -eq 1 ] || { echo "FAIL: no single warning: $(cat "$work/first.err")"; exit 1; }
) || exit 1

echo "game starts, closes itself, ends on SIGTERM, turns a second start away, binds no processor, needs a display, warns of an unwritable folder"
