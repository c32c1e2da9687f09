// Preloaded into the real program, holds Qt's threads that read the Wayland connection at their
// first call into the Wayland library, for good: the main thread alone then meets a compositor's
// hang-up, as it does now and then on a busy machine where those threads come too late.
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <cstring>

namespace {
void holdIfQtsEventThread() {
    char name[16] = "";
    pthread_getname_np(pthread_self(), name, sizeof name);
    if (std::strncmp(name, "WaylandEventThr", 15) == 0)  // the kernel keeps 15 bytes of a name
        for (;;)
            pause();
}

// Calls the Wayland library's own function, after holding the thread if it is one of Qt's.
template <typename... Arguments>
int passOn(const char* name, Arguments... arguments) {
    holdIfQtsEventThread();
    // Qt's plug-in loads the library after this one, so RTLD_NEXT would not find it.
    void* library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
    auto* real = reinterpret_cast<int (*)(Arguments...)>(dlsym(library, name));
    return real(arguments...);
}
}  // namespace

// Each call with which those threads read, dispatch, or ask for the connection's error.
extern "C" {
int wl_display_prepare_read(void* display) { return passOn("wl_display_prepare_read", display); }
int wl_display_prepare_read_queue(void* display, void* queue) {
    return passOn("wl_display_prepare_read_queue", display, queue);
}
int wl_display_read_events(void* display) { return passOn("wl_display_read_events", display); }
int wl_display_get_error(void* display) { return passOn("wl_display_get_error", display); }
int wl_display_flush(void* display) { return passOn("wl_display_flush", display); }
int wl_display_dispatch_pending(void* display) { return passOn("wl_display_dispatch_pending", display); }
int wl_display_dispatch_queue_pending(void* display, void* queue) {
    return passOn("wl_display_dispatch_queue_pending", display, queue);
}
}
