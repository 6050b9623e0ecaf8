#!/bin/sh
# Runs the game from the repository root, where it keeps zumbrina.cfg and
# vorl.log. Until the game's own front end is built, the primitives example
# stands in.
set -e
build=${1:-build}
if [ -x "$build/zumbrina" ] && [ -f game/CMakeLists.txt ]; then
    exec "$build/zumbrina"
fi
exec "$build/examples/primitives"
