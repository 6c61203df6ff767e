// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL2/SDL.h>

#include <string>

// Declared in SDL_syswm.h, which would bring Xlib's macros (None, Bool, Status...) to every file
// that calls SDL.
struct SDL_SysWMinfo;

namespace console::platform {

// The SDL2 runtime is opened only when a window is asked for: linked in, its fifty libraries
// would be mapped and relocated at every start, the terminal and the scripted mode included.
inline constexpr char sdlSoname[] = "libSDL2-2.0.so.0";

// Every SDL function the window front end calls but one (GetWindowWMInfo, below). The list makes
// both the table's fields and the names looked up in the library, so no field goes unfilled.
#define COMBUSTION_SDL_FUNCTIONS(X) \
    X(Init) X(InitSubSystem) X(Quit) X(GetError) X(SetHint) X(GetCurrentVideoDriver) \
    X(GetDisplayUsableBounds) X(GetDisplayBounds) X(GetWindowDisplayIndex) X(CreateWindow) X(DestroyWindow) X(GetWindowFlags) X(GetWindowSize) \
    X(SetWindowSize) X(GetWindowBordersSize) X(GetWindowPosition) X(SetWindowPosition) X(RaiseWindow) X(SetWindowMinimumSize) X(SetWindowFullscreen) X(SetWindowTitle) X(SetWindowIcon) \
    X(CreateRenderer) X(DestroyRenderer) X(GetRendererOutputSize) X(SetRenderDrawColor) X(RenderClear) \
    X(RenderCopy) X(RenderPresent) X(RenderReadPixels) X(CreateTexture) X(DestroyTexture) X(UpdateTexture) \
    X(SetTextureScaleMode) X(CreateRGBSurfaceWithFormatFrom) X(FreeSurface) \
    X(StartTextInput) X(PollEvent) X(PeepEvents) X(WaitEvent) X(WaitEventTimeout) \
    X(OpenAudioDevice) X(CloseAudioDevice) X(PauseAudioDevice) X(QueueAudio) X(GetQueuedAudioSize)

// The functions, named as SDL names them without their SDL_ prefix: sdl().CreateWindow(...).
struct SdlFunctions {
#define COMBUSTION_SDL_FIELD(name) decltype(&::SDL_##name) name = nullptr;
    COMBUSTION_SDL_FUNCTIONS(COMBUSTION_SDL_FIELD)
#undef COMBUSTION_SDL_FIELD
    SDL_bool(SDLCALL* GetWindowWMInfo)(SDL_Window*, SDL_SysWMinfo*) = nullptr;
};

// Opens the library `soname` and fills `functions` from it; false, with the reason in French in
// `error`, when it cannot be opened or lacks one of the functions.
bool openSdlLibrary(const char* soname, SdlFunctions& functions, std::string& error);

// Makes sdl() usable: opens the SDL2 runtime the first time and keeps it for the rest of the
// process; false, with a one-line report in `error`, when it cannot.
bool loadSdl(std::string& error);
// The functions of the runtime that loadSdl() opened.
const SdlFunctions& sdl();

}  // namespace console::platform
