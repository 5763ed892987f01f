// The sanitizers' run-time options of every program of the sanitizer build.
// The run time asks for them at start-up; options in ASAN_OPTIONS,
// UBSAN_OPTIONS and LSAN_OPTIONS are read after these and win.

// Visible to the run time whatever the build's default visibility.
#define RASTREIO_SANITIZER_HOOK extern "C" __attribute__((visibility("default"), used)) const char*

RASTREIO_SANITIZER_HOOK __asan_default_options() {
  return
      // Use of a local after its function returned, and globals used by
      // another unit's initialiser before their own ran.
      "detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:"
      // The run time's tracking of dynamic thread-local storage (that of
      // libraries loaded with dlopen, as the module is) reads freed memory
      // under Debian 12's C library: the leak check at exit of a program
      // that still has threads crashes ("Tracer caught signal 11", DTLS at
      // a wild address). Without it, the leak check scans the threads'
      // static TLS and stacks only.
      "intercept_tls_get_addr=0";
}

RASTREIO_SANITIZER_HOOK __ubsan_default_options() { return "print_stacktrace=1"; }

RASTREIO_SANITIZER_HOOK __lsan_default_options() { return "print_suppressions=0:suppressions=" RASTREIO_LSAN_SUPPRESSIONS; }
