# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the scripts: release-2 instructions in a MIPS32 binary. A
# release-1 core (4Kc) traps on each, and so does the kernel's FPU emulator
# for the FPU ones. rdhwr is left out: the kernel emulates the thread
# pointer's read on release 1.

# As mips-linux-gnu-objdump -d prints them (rotr as ror).
mips_r2_instructions='ext|ins|seb|seh|wsbh|rotr|rotrv|ror|rorv|di|ei|synci|jr\.hb|jalr\.hb|mfhc1|mthc1|madd\.[sd]|msub\.[sd]|nmadd\.[sd]|nmsub\.[sd]|[ls][dwu]xc1|prefx|cvt\.l\.[sd]|cvt\.[sd]\.l|(trunc|round|ceil|floor)\.l\.[sd]'

# Prints "FUNCTION INSTRUCTION..." for each function of BINARY that holds
# release-2 instructions.
mips_r2_functions() {
    # The pattern goes through the environment: awk -v would take its
    # backslashes for escapes.
    mips-linux-gnu-objdump -d "${1:?mips_r2_functions BINARY}" | pattern="^($mips_r2_instructions)\$" awk '
        /^[0-9a-f]+ <.*>:$/ { name = substr($2, 2, length($2) - 3); next }
        $1 ~ /:$/ && $3 ~ ENVIRON["pattern"] { if (!seen[name, $3]++) held[name] = held[name] " " $3 }
        END { for (name in held) print name held[name] }' | sort
}
