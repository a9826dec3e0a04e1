#!/usr/bin/env bash
# Synthesises the game's sound clips with sox: 44.1 kHz, mono, 16-bit, peaks at -3 dBFS.
# Every clip starts and ends with a short fade, so none clicks.
# -R seeds sox's noise and dither generators the same way each run; -D turns dither off:
# two runs give byte-identical files.
# Usage: make-sounds.sh OUT_DIR
set -euo pipefail
OUT=${1:?usage: make-sounds.sh OUT_DIR}
mkdir -p "$OUT"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# gen FILE LENGTH TONE [+ TONE]... -- EFFECTS...: a mono 44.1 kHz clip from nothing.
# A TONE is a synth waveform and frequency ("sine 440", "sine 900-300"); "+" mixes in one
# more at about the same level. synth writes near full scale, so the clip is turned down
# before the effects to give filters and mixes headroom.
gen() {
  local file=$1 len=$2
  shift 2
  local chain=(synth "$len")
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    if [ "$1" = "+" ]; then
      # One channel holds one waveform per synth: the next tone is its own synth, mixed in.
      chain+=(synth "$len" "$2" mix "$3")
      shift 3
    else
      chain+=("$1")
      shift
    fi
  done
  [ $# -gt 0 ] && shift
  sox -R -D -r 44100 -c 1 -n -b 16 "$file" "${chain[@]}" vol 0.25 "$@"
}

# finish IN OUT FADE_IN FADE_OUT: fades both ends to silence, peak-normalises to -3 dBFS.
finish() {
  local len
  len=$(sox --i -D "$1")
  sox -R -D "$1" -b 16 "$2" fade h "$3" "$len" "$4" gain -n -3
}

# hit: a bright soft landing blip, ~120 ms: a root and its fifth, gliding down a tone.
gen "$TMP/hit.wav" 0.12 sine 1318.5-1174.7 + sine 1975.5-1760 \
  -- fade p 0.004 0.12 0.105 lowpass 5000
finish "$TMP/hit.wav" "$OUT/hit.wav" 0.003 0.02

# crash: a noisy crunch over a falling boom, ~500 ms.
gen "$TMP/crash_noise.wav" 0.5 brownnoise -- fade p 0.002 0.5 0.46 lowpass 1800 overdrive 8
gen "$TMP/crash_boom.wav" 0.5 sine 90-32 -- fade p 0.004 0.5 0.42
sox -R -D -m -v 0.8 "$TMP/crash_noise.wav" -v 0.9 "$TMP/crash_boom.wav" "$TMP/crash.wav"
finish "$TMP/crash.wav" "$OUT/crash.wav" 0.002 0.08

# click: a short UI click, ~40 ms: a damped knock with a little air.
gen "$TMP/click_tone.wav" 0.04 sine 2200-1400 -- fade p 0.001 0.04 0.036
gen "$TMP/click_air.wav" 0.04 whitenoise -- fade p 0.001 0.012 0.011 highpass 3000
sox -R -D -m -v 1.0 "$TMP/click_tone.wav" -v 0.25 "$TMP/click_air.wav" "$TMP/click.wav"
finish "$TMP/click.wav" "$OUT/click.wav" 0.001 0.01

# tick: a count-down tick, ~60 ms, woody.
gen "$TMP/tick.wav" 0.06 sine 1000 + sine 2500 -- fade p 0.001 0.06 0.055 bandpass 1400 1.2q
finish "$TMP/tick.wav" "$OUT/tick.wav" 0.001 0.015

# unlock: a fanfare for a new plane, ~1.3 s: a rising major arpeggio, each note ringing
# under the next, landing on a held major chord with a slow shimmer, so the moment is heard.
notes=(523.25 659.25 783.99 1046.5)
parts=()
for i in "${!notes[@]}"; do
  f=${notes[$i]}
  delay=$(awk "BEGIN { printf \"%.3f\", $i * 0.11 }")
  ring=$(awk "BEGIN { printf \"%.3f\", 0.6 - $i * 0.11 }")
  gen "$TMP/note_$i.wav" "$ring" sine "$f" + sine "$(awk "BEGIN { print $f * 2 }")" \
    -- fade p 0.004 "$ring" "$(awk "BEGIN { printf \"%.3f\", $ring - 0.01 }")" pad "$delay"
  parts+=(-v 0.5 "$TMP/note_$i.wav")
done
gen "$TMP/chord_low.wav" 0.9 sine 523.25 + sine 659.25 -- fade p 0.01 0.9 0.6 tremolo 6 30 pad 0.44
gen "$TMP/chord_high.wav" 0.9 sine 783.99 + sine 1046.5 -- fade p 0.01 0.9 0.55 tremolo 6 30 pad 0.44
parts+=(-v 0.45 "$TMP/chord_low.wav" -v 0.4 "$TMP/chord_high.wav")
sox -R -D -m "${parts[@]}" "$TMP/unlock.wav" trim 0 1.3
finish "$TMP/unlock.wav" "$OUT/unlock.wav" 0.003 0.2

# best: a new best score, ~450 ms: a short low note, then a held octave with its fifth.
gen "$TMP/best_low.wav" 0.14 sine 783.99 + sine 1567.98 -- fade p 0.004 0.14 0.12
gen "$TMP/best_high.wav" 0.32 sine 1046.5 + sine 1567.98 -- fade p 0.004 0.32 0.28 pad 0.13
sox -R -D -m -v 0.5 "$TMP/best_low.wav" -v 0.6 "$TMP/best_high.wav" "$TMP/best.wav" trim 0 0.45
finish "$TMP/best.wav" "$OUT/best.wav" 0.003 0.06

# typing: a tiny key tick, ~30 ms.
gen "$TMP/typing.wav" 0.03 pinknoise -- fade p 0.001 0.03 0.028 bandpass 3500 1q
finish "$TMP/typing.wav" "$OUT/typing.wav" 0.001 0.008
