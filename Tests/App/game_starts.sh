#!/usr/bin/env bash
# The game binary, headless on the real devices (offscreen video, no sound
# card), started from a folder that is not its own, with a fresh per-user
# folder:
#  1. it closes itself after a few frames (DUSKHALLOW_EXIT_AFTER_FRAMES) with
#     exit code 0, its log in the per-user folder says "Init render [OK]."
#     and ends with the release path, and "game.ini" is written;
#  2. a running game stopped with SIGTERM ends the same clean way;
#  3. a second start while the game runs ends at once without touching the
#     running game's log, and the running game hears of it.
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
DUSKHALLOW_EXIT_AFTER_FRAMES=5 timeout -s TERM 10 "$exe"
rc=$?
[ $rc -eq 0 ] || fail "second start: exit code $rc"
grep -qF "Start game [OK]." "$log" || fail "second start rewrote the running game's log"
wait_for_log "The game was started again" 5 || fail "the running game did not hear of the second start"

kill -TERM "$pid"
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the game did not end within 10 s of SIGTERM"
wait "$pid"
rc=$?
pid=""
[ $rc -eq 0 ] || fail "exit code $rc after SIGTERM"
grep -qF "Close request: signal 15." "$log" || fail "SIGTERM was not taken as a close request"
grep -qF "WinApp. OK." "$log" || fail "the release path did not finish after SIGTERM"
echo "game starts, closes itself, ends on SIGTERM and turns a second start away"
