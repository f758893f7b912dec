# SPDX-License-Identifier: MIT
# shellcheck shell=sh
# Shared by the stand-in set, commit and get: a small store in a folder.
#   $QUORVIK_STANDIN_STORE/staged/NAME   values staged by set
#   $QUORVIK_STANDIN_STORE/current/NAME  values made current by commit
#   $QUORVIK_STANDIN_STORE/calls         every call: command, argument count,
#                                        arguments, each NUL-terminated
# QUORVIK_STANDIN_FAIL="set:3 get:5" makes a command fail with that status
# after recording its call, without doing its work.
store=${QUORVIK_STANDIN_STORE:-${TMPDIR:-/tmp}/quorvik-standin-store}
command_name=${0##*/}

mkdir -p "$store/staged" "$store/current" || exit 1
printf '%s\0' "$command_name" "$#" "$@" >>"$store/calls" || exit 1

for failure in ${QUORVIK_STANDIN_FAIL:-}; do
    case $failure in
    "$command_name":*) exit "${failure#*:}" ;;
    esac
done

# A setting's name becomes a file name: only lower-case words are taken.
valid_name() {
    case $1 in
    '' | *[!a-z0-9_]*) return 1 ;;
    esac
}
