// SPDX-License-Identifier: GPL-3.0-or-later
// An element set as the program keeps it between runs: its columns as they lie in memory,
// behind a header that says what follows and ahead of a CRC-32 of it all, so that a stored
// set reads back in one pass without parsing, and a damaged one is known as damaged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "element_set.h"

namespace elements {

// Hands each piece of the stored form to write, in order; false as soon as write does.
bool WriteStoredSet(const ElementSet& set, const std::function<bool(std::string_view bytes)>& write);

// Reads a stored set through read, which fills exactly the bytes asked for or returns false.
// nullopt for anything that is not a whole, undamaged stored set (wrong header, sizes that
// do not fit, a CRC that does not match, bytes left over, names out of order, unknown
// kinds). totalBytes is the length of what read can give, checked against the header first.
std::optional<ElementSet> ReadStoredSet(std::uint64_t totalBytes,
                                        const std::function<bool(void* into, std::size_t bytes)>& read);

}  // namespace elements
