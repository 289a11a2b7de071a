#include "texts/tamr_names_detector.h"

#include <deque>
#include <initializer_list>
#include <vector>

#include "texts/name_dicts.h"
#include "texts/progress_run.h"
#include "texts/structurizer.h"
#include "texts/tamr_buffer.h"
#include "texts/word_dict.h"
#include "texts/word_set.h"

namespace {

bool HasPart(std::int32_t part) { return part >= 1 && part <= 3; }

std::string HumanName::*FieldOf(std::int32_t part) {
    return part == 1 ? &HumanName::firstName : part == 2 ? &HumanName::surname : &HumanName::patronymic;
}

// One word of a run: its span, category and name part.
struct RunWord {
    std::int32_t span;
    std::int32_t category;
    std::int32_t part;
};

bool NameLike(std::int32_t category) { return category == kUndefinedWord || category == kHumanNameWord; }

// Both words are name parts of the same kind, so they cannot name one person.
bool Clash(const RunWord& a, const RunWord& b) {
    return a.category == kHumanNameWord && b.category == kHumanNameWord && a.part != 0 &&
           a.part == b.part;
}

}  // namespace

void Tamr_names_detector::DetectProperNames(Tamr_Buffer& text, WordSet& selection,
                                            const WordDict& confirm, const WordDict& ignore,
                                            const HumanNameDict& people,
                                            ProgressController* reporter) {
    progress.Begin();
    progress.AddStage("выделение имен собственных", "слово");
    selection.entries.clear();
    progress.Total = static_cast<std::int32_t>(text.words.size());
    std::string word;
    for (std::int32_t i = 0; i < progress.Total; ++i) {
        const LWord span = text.words[static_cast<std::size_t>(i)];
        bool report = span.Type != Structurizer::kLetters;
        if (!report && IsUpper1251(static_cast<unsigned char>(text.charAt(span.First)))) {
            text.wordText(i, word);
            if (ignore.Holds(word)) {
            } else if (confirm.Holds(word)) {
                selection.AddOccurrence(word, kNameWord, 0, {i, i});
            } else if (const std::int32_t part = NamePart(people, word);
                       part != 0 || word.size() == 1) {
                selection.AddOccurrence(word, kHumanNameWord, part, {i, i});
            } else {
                selection.AddOccurrence(word, kUndefinedWord, 0, {i, i});
                report = true;
            }
        }
        if (report && i % 256 == 0) {
            progress.Current = i;
            Report(reporter, progress);
        }
    }
    progress.Done = true;
    Report(reporter, progress);
}

std::int32_t Tamr_names_detector::NamePart(const HumanNameDict& people, const std::string& word) {
    std::int32_t part = 0;
    if (people.firstNameDict != nullptr && people.firstNameDict->Holds(word)) part = 1;
    if (people.surnameDict != nullptr && people.surnameDict->Holds(word)) part = 2;
    if (people.patronymicDict != nullptr && people.patronymicDict->Holds(word)) part = 3;
    return part;
}

void Tamr_names_detector::DetectHumans(Tamr_Buffer& text, const WordSet& selection,
                                       HumanNameDict& people, ProgressController* reporter) {
    progress.Begin();
    progress.AddStage("детекция имен людей", "имя собственное");
    progress.Total = static_cast<std::int32_t>(selection.entries.size());
    const auto spanCount = static_cast<std::int32_t>(text.words.size());
    std::string word;
    // Whether span k joins a run (as `joined`), is passed over, or ends it.
    enum class Step { kJoin, kPass, kStop };
    auto step = [&](std::int32_t k, RunWord& joined) {
        const LWord span = text.words[static_cast<std::size_t>(k)];
        if (span.Type == Structurizer::kLetters) {
            text.wordText(k, word);
            const auto found = selection.entries.find(word);
            if (found == selection.entries.end() || !NameLike(found->second.category))
                return Step::kPass;
            joined = {k, found->second.category, found->second.subtype};
            return Step::kJoin;
        }
        if (span.Type == Structurizer::kBlanks) return Step::kPass;
        if (span.Type == Structurizer::kSeparator) {
            const char c = text.charAt(span.First);
            if (c == '\n' || c == '\r' || c == '\t' || c == '.') return Step::kPass;
        }
        return Step::kStop;
    };

    std::int32_t entryCount = 0;
    std::string t1, t2, t3;
    for (const auto& [entryWord, info] : selection.entries) {
        ++entryCount;
        if (!NameLike(info.category)) continue;
        for (const auto& [occurrence, unused] : info.positions) {
            if (occurrence < 0 || occurrence >= spanCount) continue;
            std::deque<RunWord> run{{occurrence, info.category, info.subtype}};
            RunWord joined{};
            for (std::int32_t k = occurrence - 1; k >= 0; --k) {
                const Step s = step(k, joined);
                if (s == Step::kStop) break;
                if (s == Step::kJoin) run.push_front(joined);
            }
            for (std::int32_t k = occurrence + 1; k < spanCount; ++k) {
                const Step s = step(k, joined);
                if (s == Step::kStop) break;
                if (s == Step::kJoin) run.push_back(joined);
            }
            for (std::size_t j = 0; j < run.size(); ++j) {
                text.wordText(run[j].span, t3);
                if (j >= 2 && !Clash(run[j - 2], run[j - 1]) && !Clash(run[j - 2], run[j]) &&
                    !Clash(run[j - 1], run[j])) {
                    text.wordText(run[j - 2].span, t1);
                    text.wordText(run[j - 1].span, t2);
                    MatchHuman(people, run[j - 2].span, t1, run[j - 2].part, t2, run[j - 1].part,
                               t3, run[j].part);
                }
                if (j >= 1 && !Clash(run[j - 1], run[j])) {
                    text.wordText(run[j - 1].span, t2);
                    MatchHuman(people, run[j - 1].span, t2, run[j - 1].part, t3, run[j].part, {},
                               0);
                }
                MatchHuman(people, run[j].span, t3, run[j].part, {}, 0, {}, 0);
            }
        }
        if (entryCount % 16 == 0) {
            progress.Current = entryCount;
            Report(reporter, progress);
        }
    }
    progress.Done = true;
    Report(reporter, progress);
}

bool Tamr_names_detector::SameName(const std::string& stored, const std::string& word) {
    if (stored == word) return true;
    if (stored.empty() || word.empty()) return false;
    return (stored.size() == 1 || word.size() == 1) && stored.front() == word.front();
}

void Tamr_names_detector::MatchHuman(HumanNameDict& people, std::int32_t firstSpan,
                                     const std::string& w1, std::int32_t p1,
                                     const std::string& w2, std::int32_t p2,
                                     const std::string& w3, std::int32_t p3) {
    bool agreed = false;
    bool incomplete = false;
    const std::pair<const std::string*, std::int32_t> words[] = {{&w3, p3}, {&w2, p2}, {&w1, p1}};
    for (HumanName& person : people.people) {
        bool agrees = HasPart(p1);
        for (const auto& [candidate, part] : words) {
            if (!agrees) break;
            if (!HasPart(part)) continue;
            const std::string& stored = person.*FieldOf(part);
            agrees = stored.empty() || SameName(stored, *candidate);
        }
        if (!agrees) continue;
        agreed = true;
        for (const std::string* part : std::initializer_list<const std::string*>{
                 &w1, &w2, &w3, &person.firstName, &person.surname, &person.patronymic})
            if (part->size() < 2) incomplete = true;
        if (p3 == 0) incomplete = true;
        person.wordIndices.push_back(firstSpan);
    }
    if (agreed && !incomplete) return;
    if (!HasPart(p1)) return;
    HumanName person;
    person.wordIndices.push_back(firstSpan);
    for (const auto& [candidate, part] : words)
        if (HasPart(part)) person.*FieldOf(part) = *candidate;
    people.people.push_back(std::move(person));
}
