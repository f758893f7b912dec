# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by scripts/router: which of a run's named cases passed, as the
# booted board counts them (scripts/device has the same rules): the
# GoogleTest XML of the unit, shells and end-to-end suites, and the shell
# table's "ok NAME" lines. Every expected case must pass; nothing counts as
# skipped.

# Which case names passed in a GoogleTest XML file.
passed_tests() {
    # A failure's text is CDATA, which may hold anything, a tag included.
    awk '
        in_text {
            if (!/\]\]>/) next
            in_text = 0
            sub(/.*\]\]>/, "")
        }
        /^ *<testcase / {
            name = $0; sub(/.* name="/, "", name); sub(/".*/, "", name)
            suite = $0; sub(/.* classname="/, "", suite); sub(/".*/, "", suite)
            current = suite "." name
            good = /status="run"/ && /result="completed"/
            if (/\/>[[:space:]]*$/) { if (good) print current; current = ""; next }
            next
        }
        current != "" && /<(failure|skipped|error)/ { good = 0 }
        /<!\[CDATA\[/ && !/\]\]>/ { in_text = 1; next }
        current != "" && /<\/testcase>/ { if (good) print current; current = "" }
    ' "$1"
}

# Prints PASSED/EXPECTED, or what is missing or failed (and then fails).
#   check_suite RESULTS EXPECTED KIND
check_suite() {
    local results=$1 expected=$2 kind=$3 file passed missing
    case $kind in
    unit | shells | e2e) file=$results/$kind.xml ;;
    table) file=$results/table.txt ;;
    esac
    if [ ! -f "$file" ]; then
        echo "no ${file##*/}"
        return 1
    fi
    if [ "$kind" = table ]; then
        passed=$(sed -n 's/^ok \([^ ]*\)$/\1/p' "$file")
    else
        passed=$(passed_tests "$file")
    fi
    missing=$(grep -vxF -f <(printf '%s\n' "$passed") "$expected" || true)
    if [ -n "$missing" ]; then
        echo "$(wc -l <<<"$missing") of $(wc -l <"$expected") did not pass: $(tr '\n' ' ' <<<"$missing")"
        return 1
    fi
    echo "$(wc -l <"$expected")/$(wc -l <"$expected")"
}
