#!/bin/bash
# Runs a command inside a private X server and a private HOME.
#
# The X server is an Xvfb of 1024 x 768 x 24 on a display number nobody uses,
# guarded by a fresh authority cookie. HOME is a new temporary folder whose
# .asoundrc routes ALSA's default device into a file, so that tests can read
# back every sound the program played: VORL_AUDIO_CAPTURE names that file, a
# WAV of signed 16-bit samples at the rate and channel count the player chose
# (Allegro opens 44100 Hz stereo). Tests that must not mix their sound with
# others' make a capture of their own (tests/support/audio.h).
# Everything started here is stopped and removed on the way out, also when
# the command fails or the script is interrupted.
set -u
[ $# -ge 1 ] || { echo "usage: $0 command [args...]" >&2; exit 2; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vorl-test.XXXXXX")
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

display=""
for n in $(seq 90 190); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        display=$n
        break
    fi
done
[ -n "$display" ] || { echo "with-x: no free X display number" >&2; exit 1; }

export HOME="$scratch/home"
mkdir -p "$HOME"
export XAUTHORITY="$HOME/.Xauthority"
touch "$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add ":$display" . "$(mcookie)"

# -noreset: otherwise the server resets whenever its last client leaves, and a
# program connecting in that moment fails to open the display.
Xvfb ":$display" -screen 0 1024x768x24 -auth "$XAUTHORITY" -nolisten tcp -noreset \
    >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 1 100); do
    xdpyinfo >/dev/null 2>&1 && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$scratch/xvfb.log" >&2; exit 1; }
    sleep 0.05
done
xdpyinfo >/dev/null 2>&1 || { echo "with-x: Xvfb did not come up" >&2; exit 1; }

export VORL_AUDIO_CAPTURE="$scratch/audio.raw"
cat >"$HOME/.asoundrc" <<ASOUND
pcm.!default {
    type plug
    slave {
        pcm "vorl_capture"
        format S16_LE
    }
}
pcm.vorl_capture {
    type file
    slave.pcm "null"
    file "$VORL_AUDIO_CAPTURE"
    format "wav"
}
ASOUND

"$@"
