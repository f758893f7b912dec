# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the recipes (scripts/parts/): a Kconfig fragment is lines
# CONFIG_NAME=VALUE and "# CONFIG_NAME is not set", among comments.

# The fragment's options, one NAME=VALUE a line, "not set" as NAME=n.
config_options() {
    sed -n -e 's/^\(CONFIG_[A-Za-z0-9_]*=.*\)$/\1/p' \
        -e 's/^# \(CONFIG_[A-Za-z0-9_]*\) is not set$/\1=n/p' "${1:?config_options FRAGMENT}"
}

# Sets the fragment's options in CONFIG, in place of the lines it had.
config_merge() {
    local fragment=${1:?config_merge FRAGMENT CONFIG} config=${2:?config_merge FRAGMENT CONFIG} options option
    mapfile -t options < <(config_options "$fragment")
    for option in "${options[@]}"; do
        sed -i -e "/^${option%%=*}=/d" -e "/^# ${option%%=*} is not set\$/d" "$config"
    done
    grep -E '^(CONFIG_[A-Za-z0-9_]*=|# CONFIG_[A-Za-z0-9_]* is not set$)' "$fragment" >>"$config"
}

# Fails, naming them, when options of the fragment did not make it into
# CONFIG as the fragment sets them; an option the fragment turns off may
# also be absent.
config_check() {
    local fragment=${1:?config_check FRAGMENT CONFIG} config=${2:?config_check FRAGMENT CONFIG} options option missing=()
    mapfile -t options < <(config_options "$fragment")
    for option in "${options[@]}"; do
        case $option in
        *=n) grep -q "^${option%%=*}=" "$config" && missing+=("$option") ;;
        *) grep -qxF "$option" "$config" || missing+=("$option") ;;
        esac
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "${0##*/}: not in $config as $fragment sets them: ${missing[*]}" >&2
        return 1
    fi
    echo "$config has the ${#options[@]} options of $fragment"
}

# Fails, naming them, when the options that are set in CONFIG differ from
# those set in BASE other than as the fragment says: an option that the
# fragment sets, or one that its line "# With them: CONFIG_NAME..." names.
#   config_differs_only BASE CONFIG FRAGMENT
config_differs_only() {
    local usage="config_differs_only BASE CONFIG FRAGMENT"
    local base=${1:?$usage} config=${2:?$usage} fragment=${3:?$usage} allowed changed
    allowed=$( (config_options "$fragment" | sed 's/=.*//'
        sed -n 's/^# With them: *//p' "$fragment" | tr ' ' '\n') | sed '/^$/d' | sort -u)
    # diff fails when the two differ, as they do.
    changed=$({ diff <(grep '^CONFIG_' "$base" | sort) <(grep '^CONFIG_' "$config" | sort) || true; } |
        sed -n 's/^[<>] \(CONFIG_[A-Za-z0-9_]*\)=.*/\1/p' | sort -u)
    changed=$(comm -23 <(printf '%s\n' "$changed" | sed '/^$/d') <(printf '%s\n' "$allowed"))
    if [ -n "$changed" ]; then
        echo "${0##*/}: $config differs from $base in options that $fragment does not name: $(paste -sd' ' <<<"$changed")" >&2
        return 1
    fi
    echo "$config differs from $base only as $fragment says"
}
