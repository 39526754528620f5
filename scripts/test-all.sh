#!/usr/bin/env bash
# Installs what is missing (Debian 12), builds the native, sanitizer, Windows and fuzz builds and
# runs every test: natively, under AddressSanitizer/UndefinedBehaviorSanitizer, under
# ThreadSanitizer, under Wine, and each fuzz harness over its seed corpus for a fixed number of
# inputs.
# Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    cmake ninja-build g++ libgtest-dev googletest libbenchmark-dev libssl-dev nlohmann-json3-dev
    binutils-sh4-linux-gnu binutils-m68k-linux-gnu
    g++-mingw-w64-x86-64-posix wine64 xvfb pulseaudio python3 x11-apps x11-utils xdotool
    clang-14 libclang-rt-14-dev
)
bash scripts/install-missing.sh "${packages[@]}"

# The Windows build translates with the native build's aotgen, so native comes first.
for preset in native sanitize tsan windows fuzz; do
    cmake --preset "$preset"
    cmake --build --preset "$preset"
done

export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    wineboot --init >/dev/null 2>&1
fi

passed=0
failed=0
status=0
for preset in native sanitize tsan windows fuzz; do
    log="build/$preset/ctest.log"
    if ctest --preset "$preset" 2>&1 | tee "$log"; then :; else status=1; fi
    summary=$(grep -E "tests passed, [0-9]+ tests failed out of [0-9]+" "$log" || true)
    if [[ $summary =~ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]]; then
        failed=$((failed + BASH_REMATCH[1]))
        passed=$((passed + BASH_REMATCH[2] - BASH_REMATCH[1]))
    else
        status=1
    fi
done
echo "All builds: $passed passed, $failed failed"
exit $status
