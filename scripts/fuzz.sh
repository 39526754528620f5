#!/usr/bin/env bash
# scripts/fuzz.sh [--minutes N] [--parallel N] [HARNESS...]
# Builds the fuzz preset and runs each libFuzzer harness (all of them when none is named) for N
# minutes (default 10), at most --parallel of them at a time (default 1). Each harness keeps its
# growing corpus in build/fuzz/fuzzing/<harness>/corpus, seeded from tests/fuzz/corpus/<harness>;
# a finding's input lands in build/fuzz/fuzzing/<harness>/findings/. Ends with one line per
# harness (executions and libFuzzer's coverage) and exits non-zero when anything was found.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=10
parallel=1
harnesses=()
while (($#)); do
    case $1 in
    --minutes) minutes=$2; shift 2 ;;
    --parallel) parallel=$2; shift 2 ;;
    -*) echo "usage: $0 [--minutes N] [--parallel N] [HARNESS...]" >&2; exit 2 ;;
    *) harnesses+=("$1"); shift ;;
    esac
done
if ((${#harnesses[@]} == 0)); then
    for seeds in tests/fuzz/corpus/*/; do
        harnesses+=("$(basename "$seeds")")
    done
fi

export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-3}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work=build/fuzz/fuzzing
run() {
    local harness=$1
    mkdir -p "$work/$harness"
    bash tests/fuzz/run-fuzzer.sh --seconds $((minutes * 60)) "build/fuzz/tests/fuzz/fuzz_$harness" \
        "tests/fuzz/corpus/$harness" "$work/$harness" >"$work/$harness/log.txt" 2>&1
}
pids=()
for harness in "${harnesses[@]}"; do
    while (($(jobs -rp | wc -l) >= parallel)); do
        wait -n || true
    done
    echo "fuzzing $harness for $minutes min (log: $work/$harness/log.txt)"
    run "$harness" &
    pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || status=1
done

for harness in "${harnesses[@]}"; do
    log="$work/$harness/log.txt"
    runs=$(grep -oE "stat::number_of_executed_units: [0-9]+" "$log" | grep -oE "[0-9]+$" || echo "?")
    cov=$(grep -oE "cov: [0-9]+" "$log" | tail -1 | grep -oE "[0-9]+" || echo "?")
    found=$(find "$work/$harness/findings" -type f | wc -l)
    ((found == 0)) || status=1
    echo "$harness: $runs executions, cov $cov, $found findings"
done
exit $status
