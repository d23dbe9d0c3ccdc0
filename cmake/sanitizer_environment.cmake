# Read by ctest in the sanitizer build tree before any case runs: the options every program of
# the run inherits. A leak is a failure as a memory error is; an undefined behaviour stops the
# program with its stack. Reports inside libraries that are not ours are suppressed, each with
# its reason, in tests/sanitizers/.
set(ENV{ASAN_OPTIONS} "detect_leaks=1:check_initialization_order=1")
set(ENV{LSAN_OPTIONS} "suppressions=@CMAKE_SOURCE_DIR@/tests/sanitizers/lsan.supp:print_suppressions=0")
set(ENV{UBSAN_OPTIONS} "print_stacktrace=1:halt_on_error=1")
