#!/bin/bash
# Renders the music and copies the samples into one folder, each with a
# spectrogram picture (sox), for a person to hear and see.
#   listen.sh XM_RENDER DATA_DIR OUT_DIR
set -eu
render=$1
data=$2
out=$3
mkdir -p "$out"

# The music as the game plays it: DUMB, one channel, 48000 Hz, volume 2.0,
# one whole pass and then once more through the loop.
"$render" "$data/beesong.xm" "$out/beesong.wav" 48000 1 2.0 2 | tee "$out/beesong.txt"
sox "$out/beesong.wav" -n spectrogram -x 1600 -y 400 -z 90 -t "beesong.xm (DUMB, mono)" \
    -o "$out/beesong.png"
# The first minute in more detail.
sox "$out/beesong.wav" -n trim 0 60 spectrogram -x 1600 -y 400 -z 90 \
    -t "beesong.xm, first minute" -o "$out/beesong-first-minute.png"

# The same module through an independent player, in stereo, for comparison.
if command -v openmpt123 >/dev/null; then
    cp "$data/beesong.xm" "$out/beesong-openmpt.xm"
    openmpt123 --quiet --render --force --no-float --samplerate 48000 \
        --output-type wav "$out/beesong-openmpt.xm" >/dev/null
    mv "$out/beesong-openmpt.xm.wav" "$out/beesong-openmpt.wav"
    rm "$out/beesong-openmpt.xm"
fi

for wav in "$data"/*.wav; do
    name=$(basename "$wav" .wav)
    cp "$wav" "$out/$name.wav"
    sox "$wav" -n spectrogram -x 600 -y 300 -z 90 -t "$name.wav" -o "$out/$name.png"
    printf '%s: ' "$name"
    sox "$wav" -n stat 2>&1 | awk '/Length|Maximum amplitude|RMS +amplitude/ {printf "%s %s; ", $0, ""}' | tr -s ' '
    echo
done
echo "listen: files in $out"
