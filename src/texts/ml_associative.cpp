#include "texts/ml_associative.h"

#include <algorithm>
#include <cstdio>

#include "console/failure.h"

namespace {

void RefuseCountsBelowOne(const StringAssocMap& phrases, const Serializer& stream) {
    for (const auto& [phrase, entry] : phrases) {
        bool valid = entry.first >= 1;
        for (const auto& link : entry.second) valid = valid && link.second >= 1;
        if (!valid)
            throw Failure(stream.FileName() + "\nсчетчик словосочетания \"" + phrase +
                          "\" меньше 1");
    }
}

}  // namespace

void MLAssociativeDict::Save(Serializer& stream) const {
    stream.WriteStringAssocMap(russianPhrases);
    stream.WriteStringAssocMap(englishPhrases);
}

void MLAssociativeDict::Restore(Serializer& stream) {
    stream.ReadStringAssocMap(russianPhrases);
    stream.ReadStringAssocMap(englishPhrases);
    RefuseCountsBelowOne(russianPhrases, stream);
    RefuseCountsBelowOne(englishPhrases, stream);
}

void MLAssociativeDict::WordRow(const StringAssocMap& phrases, std::vector<std::string>& row,
                                const std::string& phrase) {
    const auto found = phrases.find(phrase);
    if (found == phrases.end()) throw Failure("unknown word");
    row.push_back(phrase);
    row.push_back(std::to_string(found->second.first));
    row.push_back(std::to_string(found->second.second.size()));
}

void MLNormedAssociativeDict::Save(Serializer& stream) const {
    stream.WriteStringWeightMap(russianWeights);
    stream.WriteStringWeightMap(englishWeights);
}

void MLNormedAssociativeDict::Restore(Serializer& stream) {
    stream.ReadStringWeightMap(russianWeights);
    stream.ReadStringWeightMap(englishWeights);
}

void MLNormedAssociativeDict::WordRow(const StringWeightMap& weights,
                                      std::vector<std::string>& row, const std::string& phrase) {
    const auto found = weights.find(phrase);
    if (found == weights.end()) throw Failure("unknown word");
    float largest = 0.0f;
    for (const auto& link : found->second) largest = std::max(largest, link.second);
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(largest));
    row.push_back(phrase);
    row.push_back(std::to_string(found->second.size()));
    row.push_back(text);
}

void MLAssociativeAgregate::GridRow(std::vector<std::string>& cells) const {
    cells.push_back(name);
    for (std::size_t size : {associations.russianPhrases.size(), associations.englishPhrases.size(),
                             weights.russianWeights.size(), weights.englishWeights.size()})
        cells.push_back(std::to_string(size));
}

void MLAssociativeAgregate::Write(Serializer& stream) const { SaveAmlDict(*this, stream); }
void MLAssociativeAgregate::Read(Serializer& stream) { LoadAmlDict(*this, stream); }

void SaveAmlDict(const MLAssociativeAgregate& dict, Serializer& stream) {
    stream.WriteString(dict.name);
    dict.associations.Save(stream);
    dict.weights.Save(stream);
}

void LoadAmlDict(MLAssociativeAgregate& dict, Serializer& stream) {
    stream.ReadString(dict.name);
    dict.associations.Restore(stream);
    dict.weights.Restore(stream);
}
