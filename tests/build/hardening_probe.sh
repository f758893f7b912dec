#!/bin/sh
# SPDX-License-Identifier: MIT
# Configures the project alone, as a firmware build would, with the flags
# given, and checks which hardening it chose to add.
#   hardening_probe.sh SOURCE SCRATCH 'CXXFLAGS' 'LDFLAGS' 'EXPECTED CHOICE'
source_dir=$1
scratch=$2
cxx_flags=$3
linker_flags=$4
expected=$5

rm -rf "$scratch"
output=$(cmake -S "$source_dir" -B "$scratch" -DBUILD_TESTING=OFF \
    "-DCMAKE_CXX_FLAGS=$cxx_flags" "-DCMAKE_EXE_LINKER_FLAGS=$linker_flags" 2>&1) || {
    printf '%s\n' "$output"
    exit 1
}
choice=$(printf '%s\n' "$output" | sed -n 's/^-- quorvik hardening: //p')
rm -rf "$scratch"
echo "flags '$cxx_flags', linker flags '$linker_flags': $choice"
[ "$choice" = "$expected" ] || {
    echo "expected: $expected"
    exit 1
}
