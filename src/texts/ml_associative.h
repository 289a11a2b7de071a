#pragma once

#include <string>
#include <vector>

#include "console/serializer.h"

// What the bilingual aligner learns from aligned paragraph pairs. Per phrase
// (lower-cased words joined by blanks) of either language: in how many pairs
// it occurred (`first` of the entry, at least 1) and, per phrase of the other
// language, in how many of those pairs the other paragraph held it
// (`second`). The link count of e under r equals that of r under e.
class MLAssociativeDict {
  public:
    // Refuses (RefusedValue, before writing) what Restore would refuse.
    void Save(Serializer& stream) const;
    // Replaces both maps by those of the stream; a count below 1, or a link
    // counted in more pairs than its phrase, is refused, since normalisation
    // divides the one by the other into a weight in (0, 1].
    void Restore(Serializer& stream);
    // Passes over a record as Restore reads it, keeping nothing.
    static void Skip(Serializer& stream);

    // The phrase, its pair count and its number of links; a phrase the map
    // lacks fails with "unknown word".
    static void WordRow(const StringAssocMap& phrases, std::vector<std::string>& row,
                        const std::string& phrase);

    StringAssocMap russianPhrases;
    StringAssocMap englishPhrases;
};

// The counts turned into conditional weights: englishWeights[e][r] is the
// share of the pairs holding r whose English paragraph held e, and
// russianWeights[r][e] the other way round.
class MLNormedAssociativeDict {
  public:
    void Save(Serializer& stream) const;
    void Restore(Serializer& stream);
    // Passes over a record as Restore reads it, keeping nothing.
    static void Skip(Serializer& stream);

    // The phrase, its number of weights and the largest of 0 and its weights
    // as "%f"; a phrase the map lacks fails with "unknown word".
    static void WordRow(const StringWeightMap& weights, std::vector<std::string>& row,
                        const std::string& phrase);

    StringWeightMap russianWeights;
    StringWeightMap englishWeights;
};

// One association (AML) dictionary: a name, the counts and the weights.
class MLAssociativeAgregate {
  public:
    // The AML page's cells (associatorRow): the name and the sizes of the
    // four maps.
    void GridRow(std::vector<std::string>& cells) const;
    void Write(Serializer& stream) const;
    void Read(Serializer& stream);
    // Passes over a record as Read reads it, keeping nothing.
    static void Skip(Serializer& stream);

    std::string name;
    MLAssociativeDict associations;
    MLNormedAssociativeDict weights;
};

// One aml record: the name, the two count maps, the two weight maps.
void SaveAmlDict(const MLAssociativeAgregate& dict, Serializer& stream);
void LoadAmlDict(MLAssociativeAgregate& dict, Serializer& stream);
