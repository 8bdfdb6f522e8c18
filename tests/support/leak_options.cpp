// Leak checking in every suite: the libraries' own life-long allocations (D-Bus from SDL's audio
// set-up, the GL driver and its compiler, the X client) are not ours to report; tests/lsan.supp
// names them (never our code). A suite adds options of its own with BURROW_LSAN_EXTRA_OPTIONS.
#ifndef BURROW_LSAN_EXTRA_OPTIONS
#define BURROW_LSAN_EXTRA_OPTIONS ""
#endif

extern "C" const char* __lsan_default_options() {
  return "suppressions=" BURROW_TEST_FIXTURES "/../lsan.supp" BURROW_LSAN_EXTRA_OPTIONS;
}
