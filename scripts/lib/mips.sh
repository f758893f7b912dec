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
    mips-linux-gnu-objdump -d "$1" | pattern="^($mips_r2_instructions)\$" awk '
        /^[0-9a-f]+ <.*>:$/ { name = substr($2, 2, length($2) - 3); next }
        $1 ~ /:$/ && $3 ~ ENVIRON["pattern"] { if (!seen[name, $3]++) held[name] = held[name] " " $3 }
        END { for (name in held) print name held[name] }' | sort
}

# Prints "SYMBOL OBJECT" for each object that refers to a symbol, from the
# cross reference table of a linker map (-Wl,-Map,MAP -Wl,--cref). An
# object in an archive DIR/lib.a of the build's own is named DIR/OBJECT, one
# in an archive outside it ARCHIVE(OBJECT).
mips_map_references() {
    awk '
        function object(file) {
            if (file ~ /^\//)
                sub(/^.*\//, "", file)
            else if (file ~ /\/lib\.a\(.*\)$/) {
                sub(/lib\.a\(/, "", file)
                sub(/\)$/, "", file)
            }
            return file
        }
        /^Cross Reference Table/ { table = 1; next }
        !table || /^Symbol[ \t]+File/ || NF == 0 { next }
        /^[^ \t]/ { symbol = $1; files = NF - 1; next }
        { if (++files > 1) print symbol, object($1) }' "$1"
}

# Fails when a function of BINARY holds release-2 instructions and is not
# on the allow-list ALLOW, or when an object refers to a function on the
# list that the list does not name for it. ALLOW has a line "FUNCTION
# OBJECT" for each object that may refer to the function, and comments that
# say why the guest never runs any of them. A function that holds no such
# instruction but is only on the way to one may be on it too.
#   mips_r2_check BINARY MAP ALLOW
mips_r2_check() {
    local binary=$1 map=$2 allow=$3 held unlisted
    # The allow-list is awk's first input.
    local listed='NR == FNR { sub(/#.*/, ""); if (NF) { listed[$1] = 1; pair[$1, $2] = 1 } next }'
    held=$(mips_r2_functions "$binary")
    unlisted=$(printf '%s\n' "$held" | awk "$listed"' NF && !($1 in listed)' "$allow" -)
    if [ -n "$unlisted" ]; then
        echo "${0##*/}: $binary: release-2 instructions in functions that $allow does not name:" >&2
        sed 's/^/  /' <<<"$unlisted" >&2
        return 1
    fi
    unlisted=$(mips_map_references "$map" | awk "$listed"' ($1 in listed) && !(($1, $2) in pair)' "$allow" - | sort -u)
    if [ -n "$unlisted" ]; then
        echo "${0##*/}: $binary: objects that $allow does not name refer to functions on it:" >&2
        sed 's/^/  /' <<<"$unlisted" >&2
        return 1
    fi
    echo "$binary: release-2 instructions only in functions that $allow names:"
    sed 's/^/  /' <<<"$held"
}
