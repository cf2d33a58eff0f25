// Message boxes through SDL, falling back to standard error when the box can't be shown.
#include "platform/sdl_message_box.h"

#include <SDL2/SDL.h>

#include <cstdio>

#include "platform/message_box.h"
#include "platform/sdl_window.h"

namespace kq::platform {

namespace {

void showOnDisplay(const MessageBoxRequest& request) {
    // The single button answers both Return and Escape, so either key closes the box.
    const SDL_MessageBoxButtonData button{
        SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0,
        request.buttonText.empty() ? "OK" : request.buttonText.c_str()};
    // Zeroing leaves the parent window null and the colours at SDL's defaults.
    SDL_MessageBoxData data{};
    data.flags =
        request.icon == MessageBoxIcon::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    data.title = request.caption.c_str();
    data.message = request.text.c_str();
    data.numbuttons = 1;
    data.buttons = &button;
    int pressed = 0;
    // The call blocks until the box is closed, so the pointers into request stay valid; pressed is
    // ignored because there is only one button.
    if (SDL_ShowMessageBox(&data, &pressed) == 0)
        return;
    const char* kind = request.icon == MessageBoxIcon::Error ? "error" : "information";
    std::fprintf(stderr, "[%s] %s\n%s\n", kind, request.caption.c_str(), request.text.c_str());
    std::fflush(stderr);
}

} // namespace

// Without a display it returns false and leaves the installed backend as it was.
bool installDisplayMessageBox() {
    if (!hasDisplay())
        return false;
    setMessageBoxBackend(&showOnDisplay);
    return true;
}

} // namespace kq::platform
