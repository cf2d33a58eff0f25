// The player-card reader behind the access-code screen: it answers the ten-byte access code of
// the card (or phone) held over it, or nothing. This program has no card reader: its only reader
// always answers nothing; tests install one that answers bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

using AccessCode = std::array<std::uint8_t, 10>;

class PlayerCardReader {
public:
    virtual ~PlayerCardReader() = default;
    // The access code read now; nullopt when there is no reader (or no card on it).
    virtual std::optional<AccessCode> readAccessCode() = 0;
};

// The reader the access-code screen asks; the program's reader, which answers nothing, until a
// test installs its own (null restores the program's). Main thread only.
PlayerCardReader& playerCardReader();
void setPlayerCardReader(PlayerCardReader* reader);
