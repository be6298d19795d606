// Sanitizer builds only. SDL and OpenAL load the display and sound drivers at run time and
// unload them again at shutdown; what a driver still held then shows up in LeakSanitizer's
// report as a leak from "<unknown module>", a name no suppression can match. The process is
// ending anyway, so libraries stay loaded: what they hold stays reachable from their own
// globals, and a leak still found in one of them carries the library's name.
#include <dlfcn.h>

extern "C" int dlclose(void* /*handle*/) noexcept { return 0; }
