#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build on their seed corpora, a few at a time.
#
#   tests/fuzz/run.sh BUILD_DIR SECONDS [TARGET...]
#
# TARGET is a name without "fuzz_" (bet_text, bet_file, ...); all targets when none is given. The
# seeds are written afresh by lantu_fuzz_seeds; new inputs go to a scratch folder, findings to
# BUILD_DIR/fuzz-findings/TARGET/. Exits non-zero when a target found something.
set -uo pipefail
cd "$(dirname "$0")/../.."

build=${1:?build folder}
seconds=${2:?seconds per target}
shift 2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(bet_text bet_file text_file plan matrix archive gzip issue_json kinds project media slip check_html draw_records)
fi
parallel=${FUZZ_PARALLEL:-$(( $(nproc) / 2 ))}
[ "$parallel" -lt 1 ] && parallel=1
[ "$parallel" -gt 4 ] && parallel=4

seeds="$build/fuzz-seeds"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
rm -rf "$seeds"
"$build/tests/fuzz/lantu_fuzz_seeds" "$seeds" || { echo "fuzz: the seeds could not be written"; exit 1; }

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/.ci/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen

run_one() {
    local t=$1
    local findings="$build/fuzz-findings/$t"
    mkdir -p "$findings" "$scratch/$t"
    "$build/tests/fuzz/fuzz_$t" "$scratch/$t" "$seeds/$t" \
        -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$findings/" >"$scratch/$t.log" 2>&1
    local rc=$?
    local runs
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/$t.log" | grep -o '[0-9]*$')
    if [ $rc -eq 0 ]; then
        echo "fuzz_$t: ${runs:-0} runs in ${seconds}s, nothing found"
    else
        echo "fuzz_$t: FOUND something (exit $rc); input kept in $findings"
        tail -n 60 "$scratch/$t.log"
    fi
    return $rc
}

failed=0
pids=()
names=()
for t in "${targets[@]}"; do
    run_one "$t" &
    pids+=($!)
    names+=("$t")
    if [ ${#pids[@]} -ge "$parallel" ]; then
        wait "${pids[0]}" || failed=1
        pids=("${pids[@]:1}")
        names=("${names[@]:1}")
    fi
done
for p in "${pids[@]}"; do
    wait "$p" || failed=1
done
exit $failed
