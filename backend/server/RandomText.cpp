/*
 * Draws characters independently and without bias from the given alphabet, which must hold at
 * least one character.
 */
#include "backend/server/RandomText.h"

#include <sodium.h>

namespace backend {

std::string RandomText::Make(std::size_t length, std::string_view alphabet) {
    std::string text(length, '\0');
    for (auto& c : text) c = alphabet[randombytes_uniform(static_cast<std::uint32_t>(alphabet.size()))];
    return text;
}

} // namespace backend
