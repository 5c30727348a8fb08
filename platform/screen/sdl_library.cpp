// SDL2, loaded when a display is opened for a person rather than with the platform library. SDL
// and the libraries it needs (X11, Wayland, sound, ...) are some forty; loaded with every process,
// their relocations and symbol look-ups were a large part of a start-up's work, and the desk
// alone (tests, scripted runs) never calls them. The SDL calls of the display are defined here
// under their own names (platform/win/late_bound_library.h), so the display's code is unchanged.
#include "platform/screen/sdl_library.h"

// SDL's headers declare its functions for export; here they are definitions of the platform's
// own that stay inside it (hidden, as everything the platform does not export).
#define DECLSPEC
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include "platform/win/late_bound_library.h"

namespace platform::screen {
namespace {

// The calls, as (result, name, parameters, arguments).
#define PLATFORM_SDL_CALLS(X)                                                                      \
    X(int, SDL_CaptureMouse, (SDL_bool enabled), (enabled))                                        \
    X(int, SDL_ConvertPixels,                                                                      \
      (int width, int height, Uint32 src_format, const void* src, int src_pitch,                   \
       Uint32 dst_format, void* dst, int dst_pitch),                                               \
      (width, height, src_format, src, src_pitch, dst_format, dst, dst_pitch))                     \
    X(SDL_Cursor*, SDL_CreateSystemCursor, (SDL_SystemCursor id), (id))                            \
    X(SDL_Surface*, SDL_CreateRGBSurfaceWithFormatFrom,                                            \
      (void* pixels, int width, int height, int depth, int pitch, Uint32 format),                  \
      (pixels, width, height, depth, pitch, format))                                               \
    X(SDL_Window*, SDL_CreateWindow,                                                               \
      (const char* title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags))   \
    X(void, SDL_DestroyWindow, (SDL_Window * window), (window))                                    \
    X(Uint8, SDL_EventState, (Uint32 type, int state), (type, state))                              \
    X(void, SDL_FreeCursor, (SDL_Cursor * cursor), (cursor))                                       \
    X(void, SDL_FreeSurface, (SDL_Surface * surface), (surface))                                   \
    X(SDL_Cursor*, SDL_GetCursor, (void), ())                                                      \
    X(int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))         \
    X(const char*, SDL_GetCurrentVideoDriver, (void), ())                                          \
    X(const char*, SDL_GetError, (void), ())                                                       \
    X(SDL_Window*, SDL_GetKeyboardFocus, (void), ())                                               \
    X(Uint32, SDL_GetMouseState, (int* x, int* y), (x, y))                                         \
    X(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))                                 \
    X(Uint32, SDL_GetWindowID, (SDL_Window * window), (window))                                    \
    X(SDL_Surface*, SDL_GetWindowSurface, (SDL_Window * window), (window))                         \
    X(SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo * info), (window, info))  \
    X(int, SDL_InitSubSystem, (Uint32 flags), (flags))                                             \
    X(void, SDL_MaximizeWindow, (SDL_Window * window), (window))                                   \
    X(void, SDL_MinimizeWindow, (SDL_Window * window), (window))                                   \
    X(int, SDL_PeepEvents,                                                                         \
      (SDL_Event * events, int numevents, SDL_eventaction action, Uint32 minType, Uint32 maxType), \
      (events, numevents, action, minType, maxType))                                               \
    X(int, SDL_PollEvent, (SDL_Event * event), (event))                                            \
    X(void, SDL_PumpEvents, (void), ())                                                            \
    X(void, SDL_Quit, (void), ())                                                                  \
    X(void, SDL_QuitSubSystem, (Uint32 flags), (flags))                                            \
    X(void, SDL_RaiseWindow, (SDL_Window * window), (window))                                      \
    X(void, SDL_RestoreWindow, (SDL_Window * window), (window))                                    \
    X(void, SDL_SetCursor, (SDL_Cursor * cursor), (cursor))                                        \
    X(void, SDL_SetEventFilter, (SDL_EventFilter filter, void* userdata), (filter, userdata))      \
    X(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))                 \
    X(void, SDL_SetWindowIcon, (SDL_Window * window, SDL_Surface * icon), (window, icon))          \
    X(int, SDL_SetWindowInputFocus, (SDL_Window * window), (window))                               \
    X(void, SDL_SetWindowMinimumSize, (SDL_Window * window, int min_w, int min_h),                 \
      (window, min_w, min_h))                                                                      \
    X(int, SDL_SetWindowModalFor, (SDL_Window * modal_window, SDL_Window * parent_window),         \
      (modal_window, parent_window))                                                               \
    X(void, SDL_SetWindowPosition, (SDL_Window * window, int x, int y), (window, x, y))            \
    X(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))                \
    X(void, SDL_SetWindowTitle, (SDL_Window * window, const char* title), (window, title))         \
    X(int, SDL_ShowCursor, (int toggle), (toggle))                                                 \
    X(void, SDL_ShowWindow, (SDL_Window * window), (window))                                       \
    X(void, SDL_StartTextInput, (void), ())                                                        \
    X(int, SDL_UpdateWindowSurface, (SDL_Window * window), (window))                               \
    X(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout))

// The name the library is installed under for programs.
PLATFORM_LATE_BOUND_TABLE(SdlLibrary, PLATFORM_SDL_CALLS, "libSDL2-2.0.so.0")

} // namespace

bool SdlAvailable(std::string* why) {
    return LateBoundAvailable<SdlLibrary>(why);
}

} // namespace platform::screen

// Every call but the first of a display (which asks SdlAvailable) has a display open, so the
// library is there; without it a call gives null or zero.
#define PLATFORM_LATE_BOUND_TABLE_OF platform::LateBoundTable<platform::screen::SdlLibrary>
PLATFORM_LATE_BOUND_CALLS(PLATFORM_SDL_CALLS)
#undef PLATFORM_LATE_BOUND_TABLE_OF
