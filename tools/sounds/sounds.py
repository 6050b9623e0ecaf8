#!/usr/bin/python3
"""Makes the game's sound samples and music from their sources.

    sounds.py --source DATA --output OUT
        every recipe DATA/sounds/NAME.txt becomes OUT/NAME.wav, and the
        score DATA/music/beesong.txt becomes OUT/beesong.xm
    sounds.py --recipe FILE --wav OUT.wav     one sample
    sounds.py --score FILE --xm OUT.xm        one module
    sounds.py --timing FILE                   a score's length and loop, in
                                              seconds: "song S loop L restart R"
"""

import argparse
import glob
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import score  # noqa: E402
import synth  # noqa: E402
import xm  # noqa: E402


def write(path, data):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    temporary = path + ".part"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def make_wav(recipe_path, out_path):
    with open(recipe_path) as f:
        recipe = synth.parse(f.read(), recipe_path)
    if recipe.loop_cycles is not None:
        raise synth.RecipeError("%s: a game sample is a one-shot recipe" % recipe_path)
    samples = synth.to_int16(synth.render_oneshot(recipe))
    write(out_path, xm.wav_bytes(samples, recipe.rate))


def make_xm(score_path, out_path):
    write(out_path, xm.module_bytes(score.parse(score_path).module))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--source")
    ap.add_argument("--output")
    ap.add_argument("--recipe")
    ap.add_argument("--wav")
    ap.add_argument("--score")
    ap.add_argument("--xm")
    ap.add_argument("--timing")
    args = ap.parse_args()
    try:
        if args.source and args.output:
            recipes = sorted(glob.glob(os.path.join(args.source, "sounds", "*.txt")))
            if not recipes:
                raise synth.RecipeError("no recipes in %s/sounds" % args.source)
            for path in recipes:
                name = os.path.splitext(os.path.basename(path))[0]
                make_wav(path, os.path.join(args.output, name + ".wav"))
            make_xm(os.path.join(args.source, "music", "beesong.txt"),
                    os.path.join(args.output, "beesong.xm"))
        elif args.recipe and args.wav:
            make_wav(args.recipe, args.wav)
        elif args.score and args.xm:
            make_xm(args.score, args.xm)
        elif args.timing:
            module = score.parse(args.timing).module
            starts, song = score.timing(module)
            print("song %.4f loop %.4f restart %.4f"
                  % (song, song - starts[module.restart], starts[module.restart]))
        else:
            ap.error("nothing to do")
    except (synth.RecipeError, score.ScoreError, OSError, ValueError) as e:
        print("sounds: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
