# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the scripts whose work can take minutes. One line when a piece
# of that work starts, and one when it ends, each written whole and at
# once. So pieces that run side by side, their output in logs of their
# own, still say what they are doing as it happens.
#   progress_start PIECE [LOG]           "start PIECE (log LOG)"
#   progress_end PIECE STARTED STATUS [LOG]
#                                        "done PIECE in N s", or
#                                        "FAILED PIECE after N s (log LOG)"
# STARTED is $SECONDS when the piece started. The lines go to the file
# descriptor QUORVIK_PROGRESS_FD, which scripts/check opens on its own
# output, or else to standard error. A line that cannot be written is
# dropped: progress never fails the work.

progress_line() {
    local fd=${QUORVIK_PROGRESS_FD:-2} line
    line="  $(date +%H:%M:%S) $*"
    if [[ $fd =~ ^[0-9]+$ ]] && [ "$fd" != 2 ]; then
        # Silent where the descriptor is not open here.
        { printf '%s\n' "$line" >&"$fd"; } 2>/dev/null || true
    else
        printf '%s\n' "$line" >&2 || true
    fi
}

progress_start() {
    local piece=${1:?progress_start PIECE [LOG]} log=${2:-}
    progress_line "start $piece${log:+ (log ${log#"$PWD"/})}"
}

progress_end() {
    local usage="progress_end PIECE STARTED STATUS [LOG]"
    local piece=${1:?$usage} started=${2:?$usage} status=${3:?$usage} log=${4:-}
    if [ "$status" -eq 0 ]; then
        progress_line "done $piece in $((SECONDS - started)) s"
    else
        progress_line "FAILED $piece after $((SECONDS - started)) s${log:+ (log ${log#"$PWD"/})}"
    fi
}
