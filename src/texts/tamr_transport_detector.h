#pragma once

#include <cstdint>
#include <string>

#include "console/progress.h"

class ProgressController;
class Tamr_Buffer;
class WordDict;
class WordSet;
struct TransportName;

// Marks vehicle numbers, kinds and makes in a text and builds vehicle records
// from them. Neither step reports progress.
class Tamr_transport_detector {
  public:
    // Adds to the selection the numbers (category 4, under the joined text of
    // their spans, positioned at their first and last span), the makes
    // (category 6, first occurrence only, only words not yet in the
    // selection) and the kinds (category 5, every occurrence; a kind of
    // several words is recognised across the blanks between them, at its
    // first span). Fails with "unstructurized garbage in. Will be garbage
    // out?" for a text without word spans.
    void DetectTransportIds(Tamr_Buffer& text, WordSet& selection, const WordDict& kinds,
                            const WordDict& makes);
    // Appends to vehicle dictionary `vehicles` of the text one record per
    // entry of selection `set`, completed from the neighbouring words; an
    // entry placed outside the text's word spans is passed over.
    void DetectTransport(Tamr_Buffer& text, std::int32_t vehicles, std::int32_t set,
                         const WordDict& colours);
    // Fills the empty colour, make and kind of the record from the spans up
    // to `reach` away from its word, nearest first; a separator hides
    // everything beyond it on its side.
    static void FillFromNeighbours(Tamr_Buffer& text, const WordSet& selection,
                                   TransportName& record, const WordDict& colours,
                                   std::int32_t reach);

    // А to Я, Ё and A to Z.
    static bool IsCapital(unsigned char byte);
    // Only "-" and capitals; true for the empty text.
    static bool IsCapitalsOnly(const std::string& text);
    // Whether a span's text can belong to a vehicle number: digits only, or
    // capitals only.
    static bool IsNumberToken(const std::string& text);
    static std::string StemBeforeHyphen(const std::string& text);
    static bool InDictionary(const std::string& text, const WordDict& dict);

    AProgress progress{"детекция и выделение транспорта", 1};
};
