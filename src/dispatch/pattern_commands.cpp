// Pattern-list commands: the pattern lists and their word patterns, word
// models and word transcriptions. Every index check follows the family
// template.

#include <string>

#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "dispatch/family_template.h"
#include "recognition/fv_pattern.h"
#include "recognition/hmm.h"
#include "recognition/pattern_lists.h"

namespace {

// The pattern lists as a family of the template.
struct PatternLists {
    static constexpr auto kLists = &Workspace::patternLists;
    static constexpr const char* kHeader = "состав объекта pattern:";
    static void Refresh(Workspace& workspace) { RefreshFVPatternListGrid(workspace); }
    static void Erase(Workspace& workspace, std::int32_t index) {
        EraseFVPatternList(workspace, index);
    }
    // No name of this family enters a composed command line.
    template <class T>
    static void CheckName(const std::string&) {}
};

// 280 "serial patternlist"
void SerialPatternList(CommandContext& c) {
    SaveFVPatternList(c.workspace, c.texts[0], c.integers[0]);
}

// 281 "restore patternlist"
void RestorePatternList(CommandContext& c) { RestoreFVPatternList(c.workspace, c.texts[0]); }

}  // namespace

void RegisterPatternCommands(Dispatcher& d) {
    d.Register(280, SerialPatternList);
    d.Register(281, RestorePatternList);
    d.Register(282, ListCommands<PatternLists>::Create);
    d.Register(283, ListCommands<PatternLists>::State);
    d.Register(284, ListCommands<PatternLists>::Erase);
    // A pattern is named by its word.
    RegisterPart<ListPart<PatternLists, &FVPatternList::patterns, &FVPattern::word>>(d, 285, 286,
                                                                                     287, 288);
    RegisterPart<ListPart<PatternLists, &FVPatternList::models>>(d, 517, 518, 519, 520);
    RegisterPart<ListPart<PatternLists, &FVPatternList::transcriptions>>(d, 521, 522, 523, 524);
}
