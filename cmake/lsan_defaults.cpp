// Linked into every program of the sanitizer build. The system libraries
// below keep caches for the life of the process and never free them; the
// leak checker would otherwise report them at every exit.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n";
}
