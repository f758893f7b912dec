/* SPDX-License-Identifier: MIT */
/* Linked into every program of the sanitizer build, so that the tool run by
 * the end-to-end tests reports the same way as the tests themselves,
 * whatever environment it is given. The first report ends the process with
 * status 86, which neither the tool nor the stand-ins ever use, so that a
 * report can never pass for one of the tool's own exit statuses. */

#define SANITIZER_EXIT_CODE "exitcode=86"

/* The runtimes look these names up; they are theirs to reserve. */
/* NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp) */
const char* __asan_default_options(void);
const char* __ubsan_default_options(void);
const char* __lsan_default_options(void);

const char* __asan_default_options(void)
{
    return SANITIZER_EXIT_CODE
        ":detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
        ":check_initialization_order=1";
}

const char* __ubsan_default_options(void)
{
    return SANITIZER_EXIT_CODE ":halt_on_error=1:print_stacktrace=1";
}

const char* __lsan_default_options(void)
{
    return SANITIZER_EXIT_CODE;
}
/* NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp) */
