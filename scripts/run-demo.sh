#!/usr/bin/env bash
# Runs the player on the project's own demo images under Wine: installs what is missing (Debian
# 12), builds the native translator and the Windows player, and runs a smoke run (by default
# headless), a smoke run in a window, or a normal windowed run. Exits with the player's status;
# the last line of its standard output is the player's summary line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
    cat >&2 <<'TEXT'
usage: bash scripts/run-demo.sh [--out DIR] [--seconds N] [--window | --play]
  --out DIR     where the run writes its pictures, sound and dumps (default: demo-run)
  --seconds N   length of a smoke run in seconds (default 12)
  --window      a smoke run in a window: on the display when there is one, else under Xvfb
  --play        a normal run in a window on the display, ended by Escape or closing the window
TEXT
    exit 2
}

out=$root/demo-run
seconds=12
mode=smoke
while (($#)); do
    case $1 in
    --out) (($# > 1)) || usage; out=$2; shift ;;
    --seconds) (($# > 1)) || usage; seconds=$2; shift ;;
    --window) mode=window ;;
    --play) mode=play ;;
    *) usage ;;
    esac
    shift
done
if [[ $mode == play && -z ${DISPLAY:-} ]]; then
    echo "run-demo: --play needs a display, and DISPLAY is not set" >&2
    exit 2
fi

mkdir -p "$out"
out=$(cd "$out" && pwd)
log=$root/build/run-demo.log
mkdir -p "$root/build"
: >"$log"
step() { echo "run-demo: $*"; }
# Runs a command with its output in the log; on failure shows the log's end and stops.
logged() {
    if ! "$@" >>"$log" 2>&1; then
        tail -n 30 "$log" >&2
        echo "run-demo: failed: $* (whole output in $log)" >&2
        exit 1
    fi
}

# Configuring the builds also configures their tests, hence the test libraries.
packages=(
    cmake ninja-build g++ libssl-dev binutils-sh4-linux-gnu binutils-m68k-linux-gnu
    g++-mingw-w64-x86-64-posix wine64 xvfb pulseaudio
    libgtest-dev googletest libbenchmark-dev nlohmann-json3-dev
)
if ! installed=$(bash "$root/scripts/install-missing.sh" "${packages[@]}" 2>>"$log"); then
    tail -n 30 "$log" >&2
    echo "run-demo: failed to install what is missing (whole output in $log)" >&2
    exit 1
fi
installed=${installed#Installing: }
step "install: ${installed:-nothing missing}"

cd "$root"
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-3}
step "build: the translator (build/native)"
logged cmake --preset native
logged cmake --build --preset native --target aotgen
step "build: the Windows player (build/windows)"
logged cmake --preset windows
targets=(velmora-native)
player=$root/build/windows/app/velmora-native.exe
stand_in=
if [[ $mode != smoke && ! -f $root/build/windows/app/SDL3.dll ]]; then
    targets+=(sdl_stand_in) # the tests' gamepad library: no gamepads, the keyboard works
    stand_in=$root/build/windows/tests/host/controllers/SDL3.dll
fi
logged cmake --build --preset windows --target "${targets[@]}"
if [[ -n $stand_in ]]; then
    # The library is looked for beside the program, so both go into a folder of the run's own.
    mkdir -p "$out/player"
    cp "$player" "$stand_in" "$out/player/"
    player=$out/player/velmora-native.exe
    step "build: no SDL3.dll beside the player, so the project's stand-in is used (keyboard only)"
fi

export WINEPREFIX=$root/build/windows/wineprefix WINEDEBUG=-all
if [[ ! -f $WINEPREFIX/system.reg ]]; then
    step "run: preparing the Wine prefix"
    logged wineboot --init
fi

has_sound_device() {
    pactl info >/dev/null 2>&1 || grep -qE '^ *[0-9]+ ' /proc/asound/cards 2>/dev/null
}
servers=()
case $mode in
smoke) arguments=(--smoke "$seconds") ;;
window) arguments=(--smoke-window "$seconds") ;;
play) arguments=() ;;
esac
if [[ $mode != smoke ]]; then
    if [[ -z ${DISPLAY:-} ]]; then
        servers+=(--display)
    fi
    if ! has_sound_device; then
        servers+=(--null-sink)
    fi
fi

images=$root/build/windows/guest/demo/images
rm -f "$out"/native-*
step "run: velmora-native.exe${arguments:+ ${arguments[*]}} in $out${servers:+ (with ${servers[*]#--})}"
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
cd "$out"
set +e
bash "$root/scripts/run-with.sh" "${servers[@]}" -- wine "$player" "$images/eprom.bin" \
    "$images/bios.bin" "$images/cartridge.bin" "$images/resident.bin" "${arguments[@]}" |
    while IFS= read -r line; do
        line=${line%$'\r'}
        if [[ $line == '{'* ]]; then
            echo "$line" >"$summary" # held back to be the last line
        else
            echo "$line"
        fi
    done
status=${PIPESTATUS[0]}
set -e

list() {
    local what=$1
    shift
    local files=() file
    while IFS= read -r file; do
        [[ -e $file ]] && files+=("$out/$file")
    done < <(printf '%s\n' "$@" | sort -uV)
    if ((${#files[@]})); then
        step "$what: ${files[*]}"
    fi
}
shopt -s nullglob
list "pictures" native-frame.bmp native-frame-*.bmp native-near-black-*.bmp
list "sound" native-audio.wav
list "dumps" native-*.bin
list "traces" native-*.txt native-*.csv native-*.regs
((status == 0)) || step "the player ended with status $status"
cat "$summary"
exit "$status"
