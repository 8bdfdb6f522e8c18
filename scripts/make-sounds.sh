#!/usr/bin/env bash
# Makes every sound of the game with sox: short effects as 16-bit mono WAV under
# content/resources/audios/, the two music tracks as OGG Vorbis under content/resources/bgm/.
# Each file is named after its clip name, the name the game asks for ("btn", "挖土" ...).
# Deterministic apart from sox's noise generators; re-run after changing a recipe and commit
# the output. Needs sox with Vorbis support (Debian: sox, libsox-fmt-all).
#
# Sections: setup, helpers, effects, music.
set -euo pipefail

# --- setup ---
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
fx="$root/content/resources/audios"
bgm="$root/content/resources/bgm"
rate=22050
command -v sox >/dev/null || { echo "make-sounds: sox is not installed" >&2; exit 1; }
mkdir -p "$fx" "$bgm"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# --- helpers ---
# sox with the output format every effect shares.
out() { sox -V1 "$@"; }
fmt=(-r "$rate" -c 1 -b 16)
# A plucked note: note FILE SECONDS HZ GAIN_DB
note() { out -n "${fmt[@]}" "$1" synth "$2" pluck "$3" fade q 0.005 "$2" 0.25 gain "$4"; }

# --- effects ---
# btn: a short dry click.
out -n "${fmt[@]}" "$tmp/c1.wav" synth 0.012 square 2400 gain -10
out -n "${fmt[@]}" "$tmp/c2.wav" synth 0.05 sine 1100 fade q 0 0.05 0.045 gain -8
out -m "$tmp/c1.wav" "$tmp/c2.wav" "$fx/btn.wav" pad 0 0.01

# drag: a soft swoosh as a slider is grabbed.
out -n "${fmt[@]}" "$fx/drag.wav" synth 0.3 pinknoise sinc 500-2500 fade q 0.08 0.3 0.2 gain -2

# dragLoop: the drag tool's steady scrape, one second that loops without a seam.
out -n "${fmt[@]}" "$fx/dragLoop.wav" synth 1.0 brownnoise tremolo 6 50 lowpass 1400 gain -8

# success: a rising major arpeggio.
note "$tmp/s1.wav" 0.18 523.25 -6
note "$tmp/s2.wav" 0.18 659.25 -6
note "$tmp/s3.wav" 0.18 783.99 -6
note "$tmp/s4.wav" 0.6 1046.5 -6
out "$tmp/s1.wav" "$tmp/s2.wav" "$tmp/s3.wav" "$tmp/s4.wav" "$fx/success.wav" reverb 30

# fail: two falling muted notes.
out -n "${fmt[@]}" "$tmp/f1.wav" synth 0.3 sawtooth 392 lowpass 900 fade q 0.01 0.3 0.1 gain -12
out -n "${fmt[@]}" "$tmp/f2.wav" synth 0.7 sawtooth 294 lowpass 700 fade q 0.01 0.7 0.5 gain -12
out "$tmp/f1.wav" "$tmp/f2.wav" "$fx/fail.wav" reverb 25

# 挖土: a spade biting into earth: a low thump under a short gritty crunch.
out -n "${fmt[@]}" "$tmp/d1.wav" synth 0.22 sine 85 fade q 0.003 0.22 0.2 gain -4
out -n "${fmt[@]}" "$tmp/d2.wav" synth 0.28 brownnoise lowpass 1800 fade q 0.005 0.28 0.24 gain -3
out -m "$tmp/d1.wav" "$tmp/d2.wav" "$fx/挖土.wav"

# 捧土: earth gathered in the hands: a soft rustle.
out -n "${fmt[@]}" "$fx/捧土.wav" synth 0.45 pinknoise lowpass 1200 tremolo 14 40 \
  fade q 0.06 0.45 0.25 gain -10

# 冲马桶: a flush: rushing water that swells and drains away with a gurgle.
out -n "${fmt[@]}" "$tmp/w1.wav" synth 1.8 whitenoise sinc 300-3000 tremolo 9 25 \
  fade t 0.3 1.8 1.0 gain -6
out -n "${fmt[@]}" "$tmp/w2.wav" synth 1.8 sine 420-160 tremolo 11 70 lowpass 600 \
  fade t 0.6 1.8 0.8 gain -9
out -m "$tmp/w1.wav" "$tmp/w2.wav" "$fx/冲马桶.wav" reverb 20

# 卷起地毯: a rug rolled up: a rising rustle of cloth.
out -n "${fmt[@]}" "$fx/卷起地毯.wav" synth 0.7 pinknoise sinc 200-1500 tremolo 20 35 \
  fade t 0.15 0.7 0.3 gain -2

# 拾取道具: an item picked up: a bright two-note chime.
note "$tmp/p1.wav" 0.12 880 -6
note "$tmp/p2.wav" 0.4 1318.5 -6
out "$tmp/p1.wav" "$tmp/p2.wav" "$fx/拾取道具.wav" reverb 20

# 放置物品: an object set on the wooden table: a short knock.
out -n "${fmt[@]}" "$tmp/k1.wav" synth 0.12 sine 240 fade q 0.002 0.12 0.11 gain -5
out -n "${fmt[@]}" "$tmp/k2.wav" synth 0.05 brownnoise lowpass 2500 fade q 0.001 0.05 0.045 gain -6
out -m "$tmp/k1.wav" "$tmp/k2.wav" "$fx/放置物品.wav"

# 开牢房门: the cell door: an iron creak, then the clank of the bars.
out -n "${fmt[@]}" "$tmp/o1.wav" synth 0.8 sawtooth 180-260 tremolo 23 60 lowpass 1600 \
  fade q 0.05 0.8 0.2 gain -16
out -n "${fmt[@]}" "$tmp/o2.wav" synth 0.5 square 140 sine 523 remix - lowpass 2000 \
  fade q 0.002 0.5 0.45 gain -12
out -n "${fmt[@]}" "$tmp/o3.wav" synth 0.5 brownnoise fade q 0.002 0.5 0.45 gain -10
out -m "$tmp/o2.wav" "$tmp/o3.wav" "$tmp/o4.wav"
out "$tmp/o1.wav" "$tmp/o4.wav" "$fx/开牢房门.wav" reverb 35

# buy: a coin: two quick bright tones.
out -n "${fmt[@]}" "$tmp/b1.wav" synth 0.08 sine 1568 sine 3136 remix - fade q 0.002 0.08 0.03 \
  gain -8
out -n "${fmt[@]}" "$tmp/b2.wav" synth 0.45 sine 2093 sine 4186 remix - fade q 0.002 0.45 0.4 \
  gain -8
out "$tmp/b1.wav" "$tmp/b2.wav" "$fx/buy.wav" reverb 15

# --- music ---
# A track is a list of chords, one per bar: a soft pad under a plucked arpeggio of the chord.
# Bars fade in and out by a few milliseconds so the end meets the start when the track loops.
# track NAME BAR_SECONDS PAD_WAVE ARPEGGIO_STEPS "f1 f2 f3" ...
track() {
  local name="$1" bar="$2" wave="$3" steps="$4"
  shift 4
  local bars=() i=0 step
  step="$(awk -v b="$bar" -v s="$steps" 'BEGIN { printf "%.4f", b / s }')"
  for chord in "$@"; do
    read -r f1 f2 f3 <<<"$chord"
    out -n "${fmt[@]}" "$tmp/pad.wav" synth "$bar" "$wave" "$f1" "$wave" "$f2" "$wave" "$f3" \
      remix - lowpass 1200 fade h 0.3 "$bar" 0.3 gain -13
    local notes=() n=0
    while [ "$n" -lt "$steps" ]; do
      local pick
      case $((n % 4)) in
        0) pick="$(awk -v f="$f1" 'BEGIN { print f * 2 }')" ;;
        1) pick="$(awk -v f="$f2" 'BEGIN { print f * 2 }')" ;;
        2) pick="$(awk -v f="$f3" 'BEGIN { print f * 2 }')" ;;
        *) pick="$(awk -v f="$f2" 'BEGIN { print f * 2 }')" ;;
      esac
      note "$tmp/n$n.wav" "$step" "$pick" -9
      notes+=("$tmp/n$n.wav")
      n=$((n + 1))
    done
    out "${notes[@]}" "$tmp/arp.wav"
    out -m "$tmp/pad.wav" "$tmp/arp.wav" "$tmp/bar$i.wav" trim 0 "$bar"
    bars+=("$tmp/bar$i.wav")
    i=$((i + 1))
  done
  local total
  total="$(awk -v b="$bar" -v n="$i" 'BEGIN { print b * n }')"
  out "${bars[@]}" -C 3 "$bgm/$name.ogg" reverb 30 trim 0 "$total" fade q 0.02 "$total" 0.02
}

# gamebg: the home screen, bright and unhurried: C Am F G, twice over, 3 s a bar.
C="130.81 164.81 196.00"
Am="110.00 130.81 164.81"
F="87.31 110.00 130.81"
G="98.00 123.47 146.83"
Em="82.41 98.00 123.47"
Dm="73.42 87.31 110.00"
track gamebg 3 sine 8 "$C" "$Am" "$F" "$G" "$C" "$Am" "$F" "$G"

# lvBg: the cell, quieter and lower: Am F C G Dm Em Am G, 3.5 s a bar.
track lvBg 3.5 triangle 6 "$Am" "$F" "$C" "$G" "$Dm" "$Em" "$Am" "$G"

echo "make-sounds: wrote $(ls "$fx" | wc -l) effects to $fx and $(ls "$bgm" | wc -l) tracks to $bgm"
du -ch "$fx" "$bgm" | tail -1
