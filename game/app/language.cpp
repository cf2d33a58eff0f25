/*
 * Chooses the language source anew at each call, without caching it.
 */
#include "game/app/language.h"

#include "engine/core/platform_state.h"

bool isJapaneseLanguage() {
    if (platformState().platformServiceUp)
        return platformServiceLanguage() == "japanese";
    return userDefaultLanguageIsJapanese();
}
