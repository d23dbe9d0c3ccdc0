# Read by ctest in the sanitizer build tree before any case runs: the options every program of
# the run inherits. A leak is a failure as a memory error is; an undefined behaviour stops the
# program with its stack. Reports inside libraries that are not ours are suppressed, each with
# its reason, in tests/sanitizers/. Thread-local storage is not scanned for pointers (use_tls=0):
# walking it, LeakSanitizer's tracer thread crashes now and then ("Tracer caught signal 11") on
# the dynamically loaded Firebird engine's threads as they end, failing a case that passed.
set(ENV{ASAN_OPTIONS} "detect_leaks=1:check_initialization_order=1")
set(ENV{LSAN_OPTIONS} "suppressions=@CMAKE_SOURCE_DIR@/tests/sanitizers/lsan.supp:print_suppressions=0:use_tls=0")
set(ENV{UBSAN_OPTIONS} "print_stacktrace=1:halt_on_error=1")
