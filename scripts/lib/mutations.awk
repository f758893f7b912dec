# SPDX-License-Identifier: MIT
# The mutation operators of scripts/mutants: reads one product source file
# and prints every single change the table below makes to it, one a line,
# tab-separated:
#   file  line  target  operator  from  to  new-line
# "from" and "to" are the line's code before and after, spaces trimmed and
# any trailing comment left out; they key the list of equivalents. A dropped
# statement is written {} in the file and "(dropped)" in "to". A statement
# moved past the fork is taken out at "line" and put back after "target"
# (the child's branch); elsewhere target is the line itself.
# POSIX awk (Debian's mawk): no gawk extensions.

function trim(s) {
    sub(/^[ ]+/, "", s)
    sub(/[ ]+$/, "", s)
    return s
}

function repeat(c, n,    r) {
    r = ""
    while (n-- > 0)
        r = r c
    return r
}

function is_ident_char(c) {
    return c != "" && index("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_", c) > 0
}

# Splits line i into code and comment, and masks the code: "c" for code,
# "L" for a string or character literal, "T" for the angle brackets of a
# cast, which are not comparisons. starts[i] holds an "s" where a literal
# begins.
function scan_line(i,    s, n, p, c, in_lit, quote, m, st, q, off) {
    s = raw[i]
    n = length(s)
    m = ""
    st = ""
    in_lit = 0
    code[i] = s
    comment[i] = ""
    for (p = 1; p <= n; p++) {
        c = substr(s, p, 1)
        if (in_lit) {
            m = m "L"
            st = st " "
            if (c == "\\") {
                m = m "L"
                st = st " "
                p++
            } else if (c == quote) {
                in_lit = 0
            }
            continue
        }
        if (c == "\"" || c == "'") {
            in_lit = 1
            quote = c
            m = m "L"
            st = st "s"
            continue
        }
        if (substr(s, p, 2) == "//") {
            code[i] = substr(s, 1, p - 1)
            comment[i] = substr(s, p)
            break
        }
        m = m "c"
        st = st " "
    }
    s = code[i]
    off = 0
    while ((q = index(substr(s, off + 1), "_cast<")) > 0) {
        p = off + q + 5
        m = substr(m, 1, p - 1) "T" substr(m, p + 1)
        for (p++; p <= length(s) && substr(s, p, 1) != ">"; p++)
            ;
        if (p <= length(s))
            m = substr(m, 1, p - 1) "T" substr(m, p + 1)
        off = p
    }
    mask[i] = m
    starts[i] = st
}

function emit(i, op, newcode, to, target,    key) {
    if (newcode == code[i] && to == "")
        return
    if (to == "")
        to = trim(newcode)
    if (target == "")
        target = i
    key = i SUBSEP target SUBSEP newcode
    if (key in seen)
        return
    seen[key] = 1
    print file "\t" i "\t" target "\t" op "\t" trim(code[i]) "\t" to "\t" newcode comment[i]
}

function replace_at(i, p, len, text, op) {
    emit(i, op, substr(code[i], 1, p - 1) text substr(code[i], p + len))
}

function all_code(i, p, len) {
    return substr(mask[i], p, len) == repeat("c", len)
}

# Every occurrence of the token tok in the code of line i becomes rep. A
# neighbour listed in bad_before or bad_after means tok is part of a longer
# token there.
function token(i, tok, rep, op, bad_before, bad_after,    s, n, len, p, before, after) {
    s = code[i]
    n = length(s)
    len = length(tok)
    for (p = 1; p + len - 1 <= n; p++) {
        if (substr(s, p, len) != tok || !all_code(i, p, len))
            continue
        before = substr(s, p - 1, 1)
        after = substr(s, p + len, 1)
        if (bad_before == "ident" ? is_ident_char(before) : before != "" && index(bad_before, before))
            continue
        if (bad_after == "ident" ? is_ident_char(after) : after != "" && index(bad_after, after))
            continue
        replace_at(i, p, len, rep, op)
    }
}

# Where the operand that ends just before position p starts: scanning back
# over balanced brackets to an opening bracket, a comma, an assignment, a
# ternary's ? or :, and in mode 1 also a && or ||.
function operand_start(i, p, mode,    s, q, rel, c, two) {
    s = code[i]
    rel = 0
    for (q = p - 1; q >= 1; q--) {
        if (substr(mask[i], q, 1) == "L")
            continue
        c = substr(s, q, 1)
        if (c == ")" || c == "]") {
            rel++
            continue
        }
        if (c == "(" || c == "[") {
            if (rel == 0)
                break
            rel--
            continue
        }
        if (rel > 0)
            continue
        two = substr(s, q - 1, 2)
        if (mode == 1 && (two == "&&" || two == "||"))
            break
        if (c == "?" || c == "," || c == ";" || (c == ":" && two != "::" && substr(s, q, 2) != "::"))
            break
        if (c == "=" && index("=!<>", substr(s, q - 1, 1)) == 0 && substr(s, q + 1, 1) != "=")
            break
    }
    for (q++; substr(s, q, 1) == " "; q++)
        ;
    if (substr(s, q, 7) == "return ")
        q += 7
    return q
}

# Where the operand that starts at position p ends, scanning forward; in
# mode 2 only at the closing bracket.
function operand_end(i, p, mode,    s, n, q, rel, c, two) {
    s = code[i]
    n = length(s)
    rel = 0
    for (q = p; q <= n; q++) {
        if (substr(mask[i], q, 1) == "L")
            continue
        c = substr(s, q, 1)
        if (c == "(" || c == "[") {
            rel++
            continue
        }
        if (c == ")" || c == "]") {
            if (rel == 0)
                break
            rel--
            continue
        }
        if (rel > 0)
            continue
        if (mode == 2)
            continue
        two = substr(s, q, 2)
        if (mode == 1 && (two == "&&" || two == "||"))
            break
        if (c == "?" || c == "," || c == ";" || (c == ":" && two != "::" && substr(s, q - 1, 2) != "::"))
            break
    }
    for (q--; q >= p && substr(s, q, 1) == " "; q--)
        ;
    return q
}

# Negated conditions, and each operand of && and || dropped.
function conditions(i,    s, n, p, q, start, end, cond) {
    s = code[i]
    n = length(s)
    for (p = 1; p <= n; p++) {
        if (!all_code(i, p, 1))
            continue
        if (substr(s, p, 4) == "if (" && !is_ident_char(substr(s, p - 1, 1))) {
            end = operand_end(i, p + 4, 2)
            if (substr(s, end + 1, 1) == ")") {
                cond = substr(s, p + 4, end - p - 3)
                emit(i, "negated condition", substr(s, 1, p + 3) "!(" cond ")" substr(s, end + 1))
            }
        }
        if (substr(s, p, 1) == "?") {
            start = operand_start(i, p, 0)
            end = p - 1
            while (substr(s, end, 1) == " ")
                end--
            if (end >= start)
                emit(i, "negated condition", substr(s, 1, start - 1) "!(" substr(s, start, end - start + 1) ")" substr(s, end + 1))
        }
        if ((substr(s, p, 2) == "&&" || substr(s, p, 2) == "||") && all_code(i, p, 2)) {
            start = operand_start(i, p, 1)
            for (q = p + 2; substr(s, q, 1) == " "; q++)
                ;
            end = operand_end(i, q, 1)
            if (start < p && end >= q) {
                emit(i, "dropped operand", substr(s, 1, start - 1) substr(s, q))
                for (q = p - 1; substr(s, q, 1) == " "; q--)
                    ;
                emit(i, "dropped operand", substr(s, 1, q) substr(s, end + 1))
            }
            p++
        }
    }
}

# Integer constants one up and one down (not below zero, except where the
# constant is negative already).
function numbers(i,    s, n, p, q, c, v, start, before, sign) {
    s = code[i]
    n = length(s)
    for (p = 1; p <= n; p++) {
        c = substr(s, p, 1)
        if (c !~ /[0-9]/ || !all_code(i, p, 1) || is_ident_char(substr(s, p - 1, 1)))
            continue
        for (q = p; q <= n && substr(s, q, 1) ~ /[0-9]/; q++)
            ;
        if (is_ident_char(substr(s, q, 1))) {
            p = q
            continue
        }
        v = substr(s, p, q - p) + 0
        start = p
        sign = 1
        if (substr(s, p - 1, 1) == "-") {
            for (before = p - 2; substr(s, before, 1) == " "; before--)
                ;
            if (before < 1 || index("=(,?:", substr(s, before, 1))) {
                start = p - 1
                sign = -1
            }
        }
        v = sign * v
        replace_at(i, start, q - start, v + 1, "constant")
        if (v != 0)
            replace_at(i, start, q - start, v - 1, "constant")
        p = q
    }
}

# Character literals: letters one up and one down (the case-folding bounds),
# a space a tab, a single quote a double one.
function characters(i,    s, n, p, lit, c, pos) {
    s = code[i]
    n = length(s)
    for (p = 1; p <= n; p++) {
        if (substr(s, p, 1) != "'" || substr(starts[i], p, 1) != "s")
            continue
        if (substr(s, p, 4) == "'\\''") {
            replace_at(i, p, 4, "'\"'", "quoting")
            p += 3
            continue
        }
        lit = substr(s, p, 3)
        c = substr(lit, 2, 1)
        if (substr(lit, 3, 1) != "'") {
            continue
        }
        if (c == " ") {
            replace_at(i, p, 3, "'\\t'", "separator")
        } else if (c ~ /[A-Za-z0-9]/) {
            pos = index(ascii, c)
            replace_at(i, p, 3, "'" substr(ascii, pos - 1, 1) "'", "case-folding bound")
            replace_at(i, p, 3, "'" substr(ascii, pos + 1, 1) "'", "case-folding bound")
        }
        p += 2
    }
}

# String literals: each one emptied; in the composed texts (lines that
# append) each quote, backslash, space and semicolon changed.
function strings(i,    s, n, p, q, r, c, composed) {
    s = code[i]
    n = length(s)
    composed = index(s, "append_") > 0
    for (p = 1; p <= n; p++) {
        if (substr(s, p, 1) != "\"" || substr(starts[i], p, 1) != "s")
            continue
        for (q = p + 1; q <= n && substr(s, q, 1) != "\""; q++)
            if (substr(s, q, 1) == "\\")
                q++
        if (q > p + 1)
            replace_at(i, p, q - p + 1, "\"\"", "emptied text")
        if (composed) {
            for (r = p + 1; r < q; r++) {
                c = substr(s, r, 1)
                if (c == "'")
                    replace_at(i, r, 1, "\\\"", "quoting")
                else if (c == ";") {
                    replace_at(i, r, 1, "&&", "separator")
                    replace_at(i, r, 1, "\\n", "separator")
                } else if (c == " ")
                    replace_at(i, r, 1, "", "separator")
                else if (c == "\\") {
                    if (substr(s, r + 1, 1) == "\\")
                        replace_at(i, r, 2, "", "quoting")
                    r++
                }
            }
        }
        p = q
    }
}

# Calls and flags of the system interface.
function system_calls(i,    s, p, q, start, name) {
    s = code[i]
    # Byte-order conversion dropped.
    for (p = 1; p <= length(s); p++) {
        if ((substr(s, p, 6) == "htons(" || substr(s, p, 6) == "htonl(") && all_code(i, p, 6) &&
            !is_ident_char(substr(s, p - 1, 1))) {
            q = operand_end(i, p + 6, 2)
            if (substr(s, q + 1, 1) == ")")
                emit(i, "dropped call", substr(s, 1, p - 1) substr(s, p + 6, q - p - 5) substr(s, q + 2))
        }
    }
    # The shell taken from PATH instead of its absolute path.
    if (match(s, /execv\("\/[^"]*"/)) {
        name = substr(s, RSTART + 7, RLENGTH - 8)
        sub(/.*\//, "", name)
        emit(i, "path lookup", substr(s, 1, RSTART - 1) "execvp(\"" name "\"" substr(s, RSTART + RLENGTH))
    }
    # The wait takes any child.
    if (match(s, /waitpid\([a-z_]+,/))
        emit(i, "any child", substr(s, 1, RSTART - 1) "waitpid(-1," substr(s, RSTART + RLENGTH))
    # A disposition saved from the caller restored as the default instead.
    if (match(s, /signal\(SIG[A-Z]+, [a-z_][a-z_0-9]*\)/)) {
        start = RSTART
        q = index(substr(s, start), ", ") + start + 1
        emit(i, "default disposition", substr(s, 1, q - 1) "SIG_DFL" substr(s, RSTART + RLENGTH - 1))
    }
    # Each side of a flag combination A | B dropped.
    while (match(s, /[A-Z_][A-Z_0-9]* \| [A-Z_][A-Z_0-9]*/)) {
        start = RSTART
        q = index(substr(s, start), " | ") + start - 1
        emit(i, "dropped flag", substr(code[i], 1, start - 1) substr(code[i], q + 3))
        emit(i, "dropped flag", substr(code[i], 1, q - 1) substr(code[i], start + RLENGTH))
        s = substr(s, 1, start - 1) repeat("x", RLENGTH) substr(s, start + RLENGTH)
    }
}

# Expression statements: a call, an assignment or an increment. Only whole
# statements on a line of their own, where one begins.
function is_expression_statement(i,    t) {
    t = trim(code[i])
    if (t !~ /;$/ || !statement_start[i])
        return 0
    if (t ~ /^(return|break|continue|goto)[ ;]/)
        return 0
    return t ~ /^(\(void\))?[A-Za-z_][A-Za-z_0-9:]*(\(|\.|->|\[| = | [-+*\/|&]= |\+\+|--)/
}

function statements(i,    t, indent) {
    if (!is_expression_statement(i))
        return
    indent = code[i]
    sub(/[^ ].*/, "", indent)
    emit(i, "dropped statement", indent "{}", "(dropped)")
}

# A statement before a fork moved into the parent alone: past the block
# that the child runs.
function past_the_fork(    i, f, d, b, t, depth, closing, p, c) {
    for (f = 1; f <= nlines; f++) {
        if (kind[f] != "code" || index(code[f], "fork()") == 0)
            continue
        for (b = f + 1; b <= nlines && kind[b] != "code"; b++)
            ;
        if (b > nlines || trim(code[b]) !~ /^if \(.*\) \{$/)
            continue
        depth = 0
        closing = 0
        for (t = b; t <= nlines && !closing; t++) {
            if (kind[t] != "code")
                continue
            for (p = 1; p <= length(code[t]); p++) {
                c = substr(code[t], p, 1)
                if (!all_code(t, p, 1))
                    continue
                if (c == "{")
                    depth++
                else if (c == "}" && --depth == 0) {
                    closing = t
                    break
                }
            }
        }
        if (!closing)
            continue
        for (i = f - 1; i >= 1 && body_depth[i] >= 1; i--) {
            if (kind[i] == "code" && body_depth[i] == body_depth[f] && is_expression_statement(i))
                emit(i, "moved past the fork", code[i], "(moved past the fork, parent only)", closing)
        }
    }
}

# Each return value swapped for the next different one of its function.
function returns(    i, fn, k, j, n, v, t) {
    for (i = 1; i <= nlines; i++) {
        if (kind[i] == "code" && function_of[i] && trim(code[i]) ~ /^return .*;$/) {
            fn = function_of[i]
            n = ++return_count[fn]
            return_line[fn, n] = i
            v = trim(code[i])
            sub(/^return /, "", v)
            sub(/;$/, "", v)
            return_value[fn, n] = v
        }
    }
    for (fn = 1; fn <= function_count; fn++) {
        n = return_count[fn]
        for (k = 1; k <= n; k++) {
            for (j = 1; j < n; j++) {
                v = return_value[fn, (k + j - 1) % n + 1]
                if (v != return_value[fn, k])
                    break
            }
            if (j < n) {
                i = return_line[fn, k]
                t = code[i]
                emit(i, "swapped return value", substr(t, 1, index(t, "return ") - 1) "return " v ";")
            }
        }
    }
}

{
    if (index($0, "\t")) {
        print FILENAME ": line " FNR " holds a tab; the mutants' table is tab-separated" > "/dev/stderr"
        exit 1
    }
    raw[++nlines] = $0
}

END {
    ascii = " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"
    depth = 0
    previous_end = ";"
    for (i = 1; i <= nlines; i++) {
        t = trim(raw[i])
        if (t == "")
            kind[i] = "blank"
        else if (t ~ /^\/\//)
            kind[i] = "comment"
        else if (t ~ /^#/)
            kind[i] = "preprocessor"
        else
            kind[i] = "code"
        body_depth[i] = depth
        if (kind[i] != "code")
            continue
        scan_line(i)
        t = trim(code[i])
        statement_start[i] = previous_end ~ /[;{})]$/ || previous_end == "else"
        previous_end = t
        if (t == "{" && depth == 0)
            function_count++
        body_depth[i] = depth
        function_of[i] = depth > 0 ? function_count : 0
        for (p = 1; p <= length(code[i]); p++) {
            if (!all_code(i, p, 1))
                continue
            c = substr(code[i], p, 1)
            if (c == "{")
                depth++
            else if (c == "}")
                depth--
        }
    }
    for (i = 1; i <= nlines; i++) {
        if (kind[i] != "code")
            continue
        # Relational operators and bounds.
        token(i, "<=", "<", "relational", "<", "")
        token(i, ">=", ">", "relational", ">", "")
        token(i, "==", "!=", "relational", "=!<>", "=")
        token(i, "!=", "==", "relational", "", "=")
        token(i, "<", "<=", "relational", "<", "<=")
        token(i, ">", ">=", "relational", "->", ">=")
        # Logical operators and negation.
        token(i, "&&", "||", "logical", "&", "&")
        token(i, "||", "&&", "logical", "|", "|")
        token(i, "!", "", "negation", "", "=")
        conditions(i)
        # Arithmetic.
        if (code[i] ~ /[A-Za-z0-9_')] [-+] /) {
            token(i, " + ", " - ", "arithmetic", "", "")
            token(i, " - ", " + ", "arithmetic", "", "")
        }
        # Constants: numbers, truth values, the system's named constants.
        numbers(i)
        token(i, "true", "false", "constant", "ident", "ident")
        token(i, "false", "true", "constant", "ident", "ident")
        token(i, "AF_INET", "AF_INET6", "constant", "ident", "ident")
        token(i, "INADDR_LOOPBACK", "INADDR_ANY", "constant", "ident", "ident")
        token(i, "STDOUT_FILENO", "STDERR_FILENO", "constant", "ident", "ident")
        token(i, "SIGINT", "SIGQUIT", "constant", "ident", "ident")
        token(i, "SIGQUIT", "SIGINT", "constant", "ident", "ident")
        token(i, "WIFEXITED", "WIFSIGNALED", "constant", "ident", "ident")
        token(i, "WIFSIGNALED", "WIFEXITED", "constant", "ident", "ident")
        # Signal dispositions and socket flags.
        token(i, "SIG_IGN", "SIG_DFL", "disposition", "ident", "ident")
        token(i, "SIG_DFL", "SIG_IGN", "disposition", "ident", "ident")
        token(i, "SOCK_CLOEXEC", "SOCK_CLOEXEC | SOCK_NONBLOCK", "added flag", "ident", "ident")
        system_calls(i)
        # Texts, quoting, separators, case-folding bounds.
        characters(i)
        strings(i)
        statements(i)
    }
    past_the_fork()
    returns()
}
