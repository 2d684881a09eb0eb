#pragma once

// Fontconfig, under the renderer, keeps its caches for the life of the process and frees
// nothing at exit; the leak checker of the sanitizer builds is told so, and still sees
// every leak of ours. The hook must sit in a program: the sanitizer runtime never looks
// into a library loaded later. So both limner (which loads the renderer) and the
// renderer's static library (for tests that draw in process) include this once; the
// definition is weak so that a program with both keeps one.
#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
#endif
