// The language of the program's own texts.
#pragma once

// True when the language is Japanese: the platform's interface language while the platform
// service runs, else the user's default interface language.
bool isJapaneseLanguage();
