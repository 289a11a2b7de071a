#pragma once

#include <bitset>
#include <cstddef>
#include <vector>

#include "console/name_tables.h"

// The character sets of the symbol filters, each with its display name. A
// set's code is its position counted from 0, and its name begins with it
// ("0. "). Members are code page 1251 bytes, taken as unsigned.
class SymbolSets {
  public:
    SymbolSets();

    const NameTable& Names() const { return names_; }
    std::size_t Count() const { return names_.size(); }
    // The set must exist (check its code with ValidPosition against Names()).
    bool Contains(std::size_t set, unsigned char byte) const { return sets_[set].test(byte); }

  private:
    NameTable names_;
    std::vector<std::bitset<256>> sets_;
};

// The program-wide sets, built on first use and never changed.
const SymbolSets& ProgramSymbolSets();
