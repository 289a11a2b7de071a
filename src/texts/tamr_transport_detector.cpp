#include "texts/tamr_transport_detector.h"

#include <algorithm>
#include <cctype>

#include "console/failure.h"
#include "texts/name_dicts.h"
#include "texts/structurizer.h"
#include "texts/tamr_buffer.h"
#include "texts/word_dict.h"
#include "texts/word_set.h"

namespace {

// The most words a kind of the dictionary has.
std::size_t LongestKind(const WordDict& kinds) {
    std::size_t longest = 1;
    for (const std::string& kind : kinds.words)
        longest = std::max(longest, static_cast<std::size_t>(std::count(kind.begin(), kind.end(), ' ')) + 1);
    return longest;
}

}  // namespace

bool Tamr_transport_detector::IsCapital(unsigned char byte) {
    return (byte >= 0xC0 && byte <= 0xDF) || byte == 0xA8 || (byte >= 'A' && byte <= 'Z');
}

bool Tamr_transport_detector::IsCapitalsOnly(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c == '-' || IsCapital(static_cast<unsigned char>(c));
    });
}

bool Tamr_transport_detector::IsNumberToken(const std::string& text) {
    if (text.empty() || text == "-") return false;
    const bool digits = std::all_of(text.begin(), text.end(),
                                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
    return digits || IsCapitalsOnly(text);
}

std::string Tamr_transport_detector::StemBeforeHyphen(const std::string& text) {
    return text.substr(0, text.find('-'));
}

bool Tamr_transport_detector::InDictionary(const std::string& text, const WordDict& dict) {
    return dict.Holds(StemBeforeHyphen(text));
}

void Tamr_transport_detector::DetectTransportIds(Tamr_Buffer& text, WordSet& selection,
                                                 const WordDict& kinds, const WordDict& makes) {
    if (text.words.empty()) throw Failure("unstructurized garbage in. Will be garbage out?");
    const auto count = static_cast<std::int32_t>(text.words.size());
    std::string t;

    // Numbers: runs of at least two passing spans, "-" spans neither joining
    // nor ending them, one span at least not made of capitals alone. -1
    // stands for no value, so that a number may start at span 0.
    std::int32_t runStart = -1, runEnd = -1, lastPlain = -1;
    for (std::int32_t i = 0; i < count; ++i) {
        text.wordText(i, t);
        if (IsNumberToken(t)) {
            (runStart == -1 ? runStart : runEnd) = i;
            if (!IsCapitalsOnly(t)) lastPlain = i;
        } else if (t != "-") {
            if (runEnd != -1 && runStart <= lastPlain && lastPlain <= runEnd) {
                std::string number, piece;
                for (std::int32_t k = runStart; k <= runEnd; ++k) {
                    text.wordText(k, piece);
                    number += piece;
                }
                selection.AddOccurrence(number, kVehicleNumberWord, 0, {runStart, runEnd});
            }
            runStart = runEnd = -1;
        }
    }

    for (std::int32_t j = 0; j < count; ++j) {
        text.wordText(j, t);
        if (!selection.entries.contains(t) && InDictionary(t, makes))
            selection.AddOccurrence(t, kVehicleMakeWord, 0, {j, j});
    }

    const std::size_t longest = LongestKind(kinds);
    for (std::int32_t k = 0; k < count; ++k) {
        text.wordText(k, t);
        if (InDictionary(t, kinds)) selection.AddOccurrence(t, kVehicleKindWord, 0, {k, k});
        if (text.words[static_cast<std::size_t>(k)].Type != Structurizer::kLetters) continue;
        // Kinds of several words: letter spans with only blanks between them
        // (a blank right after a word is no span of its own).
        std::string joined = t, piece;
        std::size_t next = static_cast<std::size_t>(k) + 1;
        for (std::size_t words = 2; words <= longest; ++words, ++next) {
            if (next < text.words.size() && text.words[next].Type == Structurizer::kBlanks) ++next;
            if (next >= text.words.size() || text.words[next].Type != Structurizer::kLetters) break;
            text.wordText(static_cast<std::int32_t>(next), piece);
            joined += ' ' + piece;
            if (InDictionary(joined, kinds))
                selection.AddOccurrence(joined, kVehicleKindWord, 0, {k, k});
        }
    }
}

void Tamr_transport_detector::DetectTransport(Tamr_Buffer& text, std::int32_t vehicles,
                                              std::int32_t set, const WordDict& colours) {
    const WordSet& selection = *text.wordSets.at(static_cast<std::size_t>(set));
    TransportNameDict& target = *text.vehicleDicts.at(static_cast<std::size_t>(vehicles));
    for (const auto& [word, info] : selection.entries) {
        if (info.positions.empty()) continue;
        const std::int32_t index = info.positions.front().first;
        if (index < 0 || static_cast<std::size_t>(index) >= text.words.size()) continue;
        TransportName record;
        std::int32_t reach = 3;
        if (info.category == kVehicleNumberWord) {
            record.number = word;
        } else if (info.category == kVehicleKindWord) {
            record.kind = word;
            reach = 1;
        } else if (info.category == kVehicleMakeWord) {
            record.make = word;
            reach = 2;
        }
        record.wordIndex = index;
        FillFromNeighbours(text, selection, record, colours, reach);
        target.vehicles.push_back(std::move(record));
    }
}

void Tamr_transport_detector::FillFromNeighbours(Tamr_Buffer& text, const WordSet& selection,
                                                 TransportName& record, const WordDict& colours,
                                                 std::int32_t reach) {
    const auto count = static_cast<std::int32_t>(text.words.size());
    const std::int32_t x = record.wordIndex;
    bool open[2] = {true, true};  // backward, forward
    std::string t;
    for (std::int32_t d = 1; d <= reach; ++d) {
        for (const std::int32_t o : {-d, d}) {
            const std::int32_t q = x + o;
            if (q < 0 || q >= count) continue;
            bool& direction = open[o > 0 ? 1 : 0];
            if (!direction) continue;
            text.wordText(q, t);
            if (colours.Holds(t)) {
                if (record.colour.empty()) record.colour = t;
                continue;
            }
            if (text.words[static_cast<std::size_t>(q)].Type == Structurizer::kSeparator) {
                direction = false;
                continue;
            }
            const auto found = selection.entries.find(t);
            if (found == selection.entries.end()) continue;
            if (found->second.category == kVehicleMakeWord && record.make.empty()) record.make = t;
            if (found->second.category == kVehicleKindWord && record.kind.empty()) record.kind = t;
        }
    }
}
