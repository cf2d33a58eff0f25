/*
 * Holds a pointer, never null, to the current reader; it does not own an installed one, which must
 * outlive its use here.
 */
#include "game/screens/player_card_reader.h"

namespace {

// No card reader is attached to this program.
class NoPlayerCardReader final : public PlayerCardReader {
public:
    std::optional<AccessCode> readAccessCode() override { return std::nullopt; }
};

NoPlayerCardReader theNoReader;
PlayerCardReader* theReader = &theNoReader;

} // namespace

PlayerCardReader& playerCardReader() {
    return *theReader;
}

void setPlayerCardReader(PlayerCardReader* reader) {
    theReader = reader ? reader : &theNoReader;
}
