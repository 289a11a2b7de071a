#include "texts/symbol_sets.h"

#include <initializer_list>
#include <utility>

namespace {

std::bitset<256> Bytes(std::initializer_list<std::pair<int, int>> ranges) {
    std::bitset<256> set;
    for (const auto& [first, last] : ranges)
        for (int byte = first; byte <= last; ++byte) set.set(static_cast<std::size_t>(byte));
    return set;
}

}  // namespace

SymbolSets::SymbolSets()
    : names_{"0. Символы русского алфавита (строчные и прописные)",
             "1. Небуквенные и неуправляющие символы"},
      sets_{// Ё, ё and А to я.
            Bytes({{168, 168}, {184, 184}, {192, 255}}),
            // Digits and punctuation, no Latin letter; 64, 96, 167, 183 and
            // 191 stay out.
            Bytes({{33, 63}, {91, 95}, {123, 166}, {169, 182}, {185, 190}})} {}

const SymbolSets& ProgramSymbolSets() {
    static const SymbolSets sets;
    return sets;
}
