#!/usr/bin/env bash
# The upgrade popups in the window, played as a player would under Xvfb: for each pad (the player's, the
# garage's, the barrel crew's, the pump attendants', the forklift's) a headless run prepares a save (money, the
# constructions that open the pad, a hired worker) with the player standing two steps south of the pad; the
# window then starts on that save, the W key walks the player onto the pad, and one step is bought, with the
# mouse in some popups and with Tab and Return in the others. Checks the log for each opening and purchase and
# leaves the window's pictures (F12) in OUTDIR.
#
#   tests/window/upgrade_popups_under_xvfb.sh build/release/crudeworks OUTDIR [WIDTHxHEIGHT]
#
# Needs Xvfb and xdotool; not part of the CTest suite, which runs without a display. At 1280 x 720 (the
# default) the window fills the screen; at another size the window is resized to fill it first, and the
# mouse clicks are placed for that size.
set -euo pipefail
game=$(realpath "$1")
out=$(mkdir -p "$2" && realpath "$2")
size=${3:-1280x720}
width=${size%x*}
height=${size#*x}

. "$(dirname "$0")/xvfb.sh"
start_xvfb "$size"

# The canvases are laid out for 1080 x 1920 and matched half by width, half by height.
scale=$(awk -v w="$width" -v h="$height" 'BEGIN { print sqrt((w / 1080) * (h / 1920)) }')
# A point of a popup's panel, in canvas units from the screen's centre (x right, y up), as window pixels.
px() { awk -v s="$scale" -v w="$width" -v x="$1" 'BEGIN { printf "%d", w / 2 + x * s }'; }
py() { awk -v s="$scale" -v h="$height" -v y="$2" 'BEGIN { printf "%d", h / 2 - y * s }'; }

built='"OilShop_BarrelStorage_interactor_money": 0, "OilShop_DropShelf_interactor_money": 0,
       "OilShop_RoboticArm_interactor_money": 0, "OilShop_OutputMachine_1_interactor_money": 0,
       "OilShop_ForkliftPad_interactor_money": 0, "OilShop_Pump_2_interactor_money": 0,
       "OilShop_Pump_3_interactor_money": 0'

# name, extra store values, where the player waits (x, z: two units south of the pad)
prepare() {
  local name=$1 store=$2 x=$3 z=$4
  cat > "$out/prep-$name.json" <<JSON
{ "name": "prepare $name", "steps": [
  { "wait": 0.1 },
  { "setStore": { "money": 6000, $store } },
  { "restart": true },
  { "wait": 0.5 },
  { "place": "Player", "at": [$x, 0, $z] },
  { "wait": 0.5 } ] }
JSON
  rm -rf "$out/data-$name"
  "$game" --headless --scenario "$out/prep-$name.json" --reset --data-dir "$out/data-$name" > "$out/prep-$name.log" 2>&1 ||
    fail "preparing the save for $name: $(tail -2 "$out/prep-$name.log")"
}

count() { grep -cF -- "$1" "$out/game-$name.log" || true; }
wait_log() {  # text, seconds
  for _ in $(seq 1 $(($2 * 10))); do
    [ "$(count "$1")" -ge 1 ] && return 0
    sleep 0.1
  done
  fail "$name: no \"$1\" in the log within $2 s"
}
picture() {  # the window as drawn, to OUTDIR/NAME.png
  local before
  before=$(count "Window: picture saved")
  xdotool key F12
  for _ in $(seq 1 30); do
    [ "$(count "Window: picture saved")" -gt "$before" ] && break
    sleep 0.1
  done
  cp "$(ls -t "$out/data-$name/pictures/"*.png | head -1)" "$out/$1.png"
}

# name, popup's log line, how to buy (mouse X Y in canvas units | keys), the purchase's log line
play() {
  local name=$1 opened=$2 how=$3 bought=$4
  "$game" --verbose --data-dir "$out/data-$name" > "$out/game-$name.log" 2>&1 &
  gamepid=$!
  wait_log "[MyAdManager] Sdk initialized" 60
  local window
  window=$(xdotool search --name Crudeworks | head -1)
  xdotool windowfocus "$window"
  if [ "$size" != 1280x720 ]; then
    # The window is resizable; without a window manager, fullscreen would not resize its surface.
    xdotool windowmove "$window" 0 0 windowsize "$window" "$width" "$height"
    sleep 2
  fi
  sleep 1
  xdotool keydown w sleep 0.8 keyup w
  wait_log "$opened" 10
  sleep 0.6  # past the slide-in
  picture "$name-open"
  if [ "${how%% *}" = mouse ]; then
    read -r _ x y <<< "$how"
    xdotool mousemove "$(px "$x")" "$(py 0 "$y")" click 1
  else
    xdotool key Tab sleep 0.3
    picture "$name-focus"
    xdotool key Return
  fi
  wait_log "$bought" 5
  sleep 0.3
  picture "$name-bought"
  kill "$gamepid"
  wait "$gamepid" 2> /dev/null || true
  gamepid=
  echo "  $name: opened, bought ($bought)"
}

# Rows of the 2-row popups stand 68 units above the centre, those of the 3-row ones 150; a row's orange
# button is 385 units right of the centre.
prepare player '"PlayerPosition": "{\"x\":0,\"y\":0,\"z\":-8}"' 0 -8
play player "[UPGRADE] popup Popups/PlayerUpgrades open with 2 rows" keys "Popups/PlayerUpgrades: speed to level 1 for 200"
prepare garage "$built, \"OilShop_DrillerGarage_interactor_money\": 0" -22 -72
play garage "[UPGRADE] popup Popups/GarageUpgrades open with 2 rows" "mouse 385 68" "Popups/GarageUpgrades: oil to level 1 for 500"
prepare barrel-crew "$built, \"OilShop_BarrelHireZone_currentDefIndex\": 1" -18 -97
play barrel-crew "[UPGRADE] popup Popups/BarrelCrewUpgrades open with 1 rows" keys \
  "Popups/BarrelCrewUpgrades: employee_1 to level 1 for 300"
prepare attendants "$built, \"OilShop_PumperHireZone_currentDefIndex\": 1" -22 10
play attendants "[UPGRADE] popup Popups/PumperUpgrades open with 1 rows" "mouse 385 150" \
  "Popups/PumperUpgrades: employee_1 to level 1 for 250"
prepare forklift "$built" 32.5 -68
play forklift "[UPGRADE] popup ForkliftUpgradePopup open at forklift level 0" keys \
  "ForkliftUpgradePopup: forklift to level 1 for 1200"
echo "window check passed: one step bought in each of the five upgrade popups ($out)"
