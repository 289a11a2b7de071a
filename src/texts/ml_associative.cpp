#include "texts/ml_associative.h"

#include <algorithm>
#include <cstdio>

#include "console/failure.h"

namespace {

// Every count is at least 1, and a link is counted in some of the pairs
// that hold its phrase, so at most in all of them: normalisation divides a
// link's count by its phrase's, and its weights must lie in (0, 1]. The save
// refuses what the restore refuses, with the same text.
void RefuseCountsOutOfRange(const StringAssocMap& phrases, const Serializer& stream) {
    for (const auto& [phrase, entry] : phrases) {
        const auto refuse = [&](const std::string& reason) {
            throw RefusedValue(stream.FileName(),
                               "счетчик словосочетания \"" + phrase + "\" " + reason);
        };
        bool valid = entry.first >= 1;
        for (const auto& link : entry.second) valid = valid && link.second >= 1;
        if (!valid) refuse("меньше 1");
        for (const auto& [link, count] : entry.second)
            if (count > entry.first)
                refuse("меньше счетчика его связи с \"" + link + "\", " + std::to_string(count) +
                       " > " + std::to_string(entry.first));
    }
}

void RefuseCountsOutOfRange(const MLAssociativeDict& dict, const Serializer& stream) {
    RefuseCountsOutOfRange(dict.russianPhrases, stream);
    RefuseCountsOutOfRange(dict.englishPhrases, stream);
}

}  // namespace

void MLAssociativeDict::Save(Serializer& stream) const {
    RefuseCountsOutOfRange(*this, stream);
    stream.WriteStringAssocMap(russianPhrases);
    stream.WriteStringAssocMap(englishPhrases);
}

void MLAssociativeDict::Restore(Serializer& stream) {
    stream.ReadStringAssocMap(russianPhrases);
    stream.ReadStringAssocMap(englishPhrases);
    RefuseCountsOutOfRange(*this, stream);
}

void MLAssociativeDict::Skip(Serializer& stream) {
    stream.SkipStringAssocMap();
    stream.SkipStringAssocMap();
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

void MLNormedAssociativeDict::Skip(Serializer& stream) {
    stream.SkipStringWeightMap();
    stream.SkipStringWeightMap();
}

void MLNormedAssociativeDict::WordRow(const StringWeightMap& weights, std::vector<std::string>& row,
                                      const std::string& phrase) {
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

void MLAssociativeAgregate::Skip(Serializer& stream) {
    stream.SkipString();
    MLAssociativeDict::Skip(stream);
    MLNormedAssociativeDict::Skip(stream);
}
