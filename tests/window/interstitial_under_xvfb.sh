#!/usr/bin/env bash
# The ads in the window, played as a player would under Xvfb: walk onto the first pay zone with a mouse drag, answer
# the review dialog with "Not now", walk onto the next one, watch the interstitial count down and skip it. Checks
# the log, the analytics file and the pixels of the skip button, and leaves the screenshots in OUTDIR.
#
#   tests/window/interstitial_under_xvfb.sh build/debug/crudeworks OUTDIR
#
# Needs Xvfb, xdotool and ImageMagick (import, convert); not part of the CTest suite, which runs without a display.
# The window is 1280 x 720; the remote interval is 10 s and the network always fills, so the ads come at once.
# The window's own services show no interstitial and have no review service (a desktop): --services forces both
# back, as a phone has them.
set -euo pipefail
game=$(realpath "$1")
out=$(mkdir -p "$2" && realpath "$2")
data=$out/data
rm -rf "$data"
cat > "$out/services.json" <<'EOF'
{ "adNetwork": { "fillRate": 1, "interstitialResult": "fill", "interstitialSeconds": 6, "interstitialSkipAfter": 3 },
  "review": { "available": true } }
EOF
echo '{ "interstitial-interval": 10 }' > "$out/remote-config.json"

. "$(dirname "$0")/xvfb.sh"
start_xvfb
"$game" --verbose --data-dir "$data" --reset --services "$out/services.json" --remote-config "$out/remote-config.json" \
  > "$out/game.log" 2>&1 &
gamepid=$!

count() { grep -cF -- "$1" "$out/game.log" || true; }
wait_log() {  # text, count, seconds
  for _ in $(seq 1 $(($3 * 10))); do
    [ "$(count "$1")" -ge "$2" ] && return 0
    sleep 0.1
  done
  fail "no \"$1\" (x$2) in the log within $3 s"
}
# A drag to the right from below the player: the floating stick walks it right.
walk_until() {
  for _ in $(seq 1 12); do
    xdotool mousemove 600 500 mousedown 1 sleep 0.2 mousemove 610 500 sleep 0.1 mousemove 680 500 sleep 0.8 mouseup 1
    sleep 0.3
    [ "$(count "$1")" -ge 1 ] && return 0
  done
  fail "walking right never brought \"$1\""
}
# The colour of one pixel of the window, as "r,g,b".
pixel() { convert "$1" -format '%[fx:int(255*p{'"$2"','"$3"'}.r)],%[fx:int(255*p{'"$2"','"$3"'}.g)],%[fx:int(255*p{'"$2"','"$3"'}.b)]' info:; }

wait_log "[MyAdManager] Sdk initialized" 1 60
window=$(xdotool search --name Crudeworks | head -1)
xdotool windowfocus "$window"
sleep 11  # past the start period: the first construction is then the first eligible placement

walk_until "Construction built: OilShop_BarrelStorage"
wait_log "[REVIEW] Review dialog ready" 1 10
sleep 0.5
import -window root "$out/review-dialog.png"
xdotool mousemove 639 433 click 1  # "Not now"
wait_log "[REVIEW] Review submitted" 1 10

walk_until "Construction built: OilShop_DropShelf"
wait_log "[ADRULE] INTERSTITIAL Time SET" 1 10
sleep 4  # past the skip button's 3 s
import -window root "$out/interstitial-skip.png"
backdrop=$(pixel "$out/interstitial-skip.png" 40 600)
button=$(pixel "$out/interstitial-skip.png" 1200 54)
[ "$backdrop" != "$button" ] || fail "the skip button does not show (its place has the ad's colour $backdrop)"
xdotool mousemove 1200 54 click 1
wait_log "[ADRULE] INTERSTITIAL Time SET" 2 5  # dismissed
sleep 1
import -window root "$out/after-skip.png"
[ "$(pixel "$out/after-skip.png" 40 600)" != "$backdrop" ] || fail "the ad is still on screen after Skip"
grep -q '"sdk":"publisher","event":"int_Construction_complete"' "$data/analytics.jsonl" ||
  fail "no int_Construction_complete in analytics.jsonl"
echo "window check passed: review dialog, interstitial with its countdown and skip button, game back after Skip ($out)"
