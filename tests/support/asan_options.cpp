// Defaults of the sanitizer build of the brand-filter codec tests: Qt keeps
// some allocations until exit, which are no leaks of ours.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
