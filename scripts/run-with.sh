#!/usr/bin/env bash
# Runs a command with servers of its own, stopped again when it ends:
#   --display     a private X server (the Windows tests that open windows or use Direct3D, the
#                 demo's window run on a machine without a display)
#   --null-sink   a private sound server whose only output is a null sink, paced like a real
#                 device (the Windows tests that play through wave-out, the demo's window runs
#                 on a machine without a sound device)
# With either, a Wine prefix named by WINEPREFIX is copied for this run alone, so that runs
# side by side never share a Wine desktop bound to another run's X server.
# usage: run-with.sh [--display] [--null-sink] [--] command [arguments...]
set -euo pipefail

display=0
sink=0
while (($#)); do
    case $1 in
    --display) display=1 ;;
    --null-sink) sink=1 ;;
    --) shift; break ;;
    *) break ;;
    esac
    shift
done

scratch=$(mktemp -d)
chmod 700 "$scratch"
xserver=
cleanup() {
    if [[ -n ${WINEPREFIX:-} && $WINEPREFIX == "$scratch"/* ]]; then
        wineserver -k 2>/dev/null || true
    fi
    if [[ -n $xserver ]]; then
        kill "$xserver" 2>/dev/null || true
        wait "$xserver" 2>/dev/null || true
    fi
    if ((sink)); then
        XDG_RUNTIME_DIR="$scratch" pulseaudio --kill 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# Waits up to 10 s for a condition.
await() {
    for _ in $(seq 200); do
        if eval "$1"; then return 0; fi
        sleep 0.05
    done
    echo "run-with.sh: $2" >&2
    exit 1
}

if ((display)); then
    # The server picks a free display number and writes it to fd 3 once it accepts clients.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
    xserver=$!
    await '[[ -s $scratch/display ]]' "the X server did not start"
    export DISPLAY=":$(head -n 1 "$scratch/display")"
fi

if ((sink)); then
    XDG_RUNTIME_DIR="$scratch" HOME="$scratch" pulseaudio -n --daemonize=yes \
        --exit-idle-time=-1 --disallow-exit \
        -L "module-null-sink sink_name=null" \
        -L "module-native-protocol-unix socket=$scratch/pa.sock" 2>/dev/null
    await '[[ -S $scratch/pa.sock ]]' "the sound server did not start"
    export PULSE_SERVER="unix:$scratch/pa.sock"
fi

if ((display || sink)) && [[ -n ${WINEPREFIX:-} && -d $WINEPREFIX ]]; then
    cp -a "$WINEPREFIX" "$scratch/wineprefix"
    export WINEPREFIX="$scratch/wineprefix"
fi

status=0
"$@" || status=$?
exit $status
