#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every script that builds a part stops at its first failing step, and
# shows the tail of its log. Here apt-get source fails. A stand-in apt-get
# comes first on PATH, beside a stand-in make that records that it ran, for
# a copy of the scripts with a cache of its own.
#   parts_stop_at_failure.sh SOURCE SCRATCH
# It checks, for each script, that:
#   - it fails, after running apt-get source, and shows its log's tail;
#   - no make runs after the failed fetch: that would be a step that should
#     not have run;
#   - no part enters the cache, and the guest's folder is not made.
set -euo pipefail

source_dir=$1
scratch=$2

rm -rf "$scratch"
mkdir -p "$scratch/bin" "$scratch/repo/tests"
scratch=$(cd "$scratch" && pwd)
cp -r "$source_dir/scripts" "$scratch/repo/"
cp -r "$source_dir/tests/device" "$scratch/repo/tests/"
cp "$source_dir/targets.txt" "$scratch/repo/"
cat >"$scratch/bin/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get $*" >>"$STANDIN_CALLS"
case " $* " in
*" update "*) exit 0 ;;
*" source "*) echo "E: stand-in apt-get: no source package to be had" >&2; exit 100 ;;
esac
echo "E: stand-in apt-get: nothing but update and source is expected here: $*" >&2
exit 100
EOF
cat >"$scratch/bin/make" <<'EOF'
#!/bin/sh
echo "make $*" >>"$STANDIN_CALLS"
EOF
chmod +x "$scratch/bin/apt-get" "$scratch/bin/make"

# name|command, run in the copy; the parts run alone need no sysroot, as
# their fetch is the step that fails.
cases=(
    "sysroot musl|scripts/sysroot musl"
    "guest parts|scripts/guest-parts $scratch/guest"
    "part busybox|bash -euo pipefail -c '. scripts/lib/parts.sh; part_get busybox mips /nowhere'"
    "part bash|bash -euo pipefail -c '. scripts/lib/parts.sh; part_get bash mips /nowhere'"
)
failed=0
for entry in "${cases[@]}"; do
    name=${entry%%|*}
    command=${entry#*|}
    calls=$scratch/calls-${name// /-}
    cache=$scratch/cache-${name// /-}
    : >"$calls"
    status=0
    output=$(cd "$scratch/repo" && PATH="$scratch/bin:$PATH" STANDIN_CALLS=$calls QUORVIK_CACHE=$cache \
        bash -c "$command" 2>&1) || status=$?
    problems=()
    [ "$status" -ne 0 ] || problems+=("it exited 0")
    grep -q '^apt-get .* source ' "$calls" || problems+=("apt-get source was never run")
    ! grep -q '^make' "$calls" || problems+=("make ran after the failed fetch: $(grep '^make' "$calls" | head -n 1)")
    grep -qF 'E: stand-in apt-get: no source package' <<<"$output" || problems+=("the log's tail was not shown")
    entries=0
    [ ! -d "$cache" ] || entries=$(find "$cache" -mindepth 2 -maxdepth 2 | wc -l)
    [ "$entries" -eq 0 ] || problems+=("$entries parts entered the cache")
    [ ! -e "$scratch/guest" ] || problems+=("it made $scratch/guest")
    if [ ${#problems[@]} -eq 0 ]; then
        echo "$name: stopped at the failed apt-get source (status $status), the log's tail shown"
    else
        failed=1
        echo "$name: $(IFS=';'; echo "${problems[*]}")"
        sed 's/^/    /' <<<"$output"
    fi
done
exit "$failed"
