#!/usr/bin/env bash
# run-fuzzer.sh (--runs N | --seconds N) HARNESS SEEDS WORK
# Runs one libFuzzer harness over WORK/corpus, which starts as a copy of the seed corpus SEEDS
# (the source tree is never written). --runs: a fresh corpus and N inputs with a fixed seed, as
# CTest does; --seconds: the corpus of earlier runs kept and grown. A finding's input is kept
# in WORK/findings/. The limits are the project's: one second and 2 GiB per input.
set -euo pipefail
mode=$1 amount=$2 harness=$3 seeds=$4 work=$5
case $mode in
--runs)
    rm -rf "$work"
    budget=(-runs="$amount" -seed=1)
    ;;
--seconds) budget=(-max_total_time="$amount") ;;
*)
    echo "usage: $0 (--runs N | --seconds N) HARNESS SEEDS WORK" >&2
    exit 2
    ;;
esac
mkdir -p "$work/corpus" "$work/findings"
# A harness may run its reader in a folder of its own: libFuzzer's paths must not depend on it.
work=$(realpath "$work")
cp -r "$seeds/." "$work/corpus/"
exec "$harness" "${budget[@]}" -timeout=1 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/findings/" "$work/corpus"
