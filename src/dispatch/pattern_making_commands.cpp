// Pattern-making commands: the pattern of one word of a speech file, or of
// every word of every file of a list, cut from one of the three feature
// buffers by the pattern maker.

#include <cstddef>
#include <cstdint>

#include "console/failure.h"
#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "dispatch/speech_indices.h"
#include "recognition/fv_pattern.h"
#include "recognition/pattern_lists.h"
#include "recognition/stamp_former.h"

namespace {

// 304 "make speech pattern feature", 381 "... featureng", 382 "...
// featurenw" <list> <file> <feature> <borders> <patternlist> <pattern>
// <word_number>.
template <std::int32_t source>
void MakePatternCommand(CommandContext& c) {
    SpeechFile& file = FileAt(c, kSetA);
    const Feature& feature = SubObjectAt(c, 2, file.features, "неправильный индекс объекта ВП");
    const WordBorders& borders =
        SubObjectAt(c, 3, file.borders, "неправильный индекс объекта границ слов");
    FVPattern& pattern = SubObjectAt(
        c, 5, SubObjectAt(c, 4, c.workspace.patternLists, kPatternListIndexText).patterns,
        "неправильный индекс объекта эталона");
    c.workspace.stampFormer->MakePattern(feature, borders, file, pattern, c.integers[6], source,
                                         c.workspace.progressController.get());
    RefreshFVPatternListGrid(c.workspace);
}

// 403 "multimake speech pattern feature", 404 "... featureng", 405 "...
// featurenw" <list> <patternlist>.
template <std::int32_t source>
void MakePatternListCommand(CommandContext& c) {
    const SpeechFileList& list = ListAt(c, kSetA);
    SubObjectAt(c, 1, c.workspace.patternLists, kPatternListIndexText);
    c.workspace.stampFormer->MakePatternList(c.workspace, list, c.integers[0], c.integers[1],
                                             source);
    RefreshFVPatternListGrid(c.workspace);
}

}  // namespace

void RegisterPatternMakingCommands(Dispatcher& d) {
    d.Register(304, MakePatternCommand<kPatternFromRaw>);
    d.Register(381, MakePatternCommand<kPatternFromGlobalMax>);
    d.Register(382, MakePatternCommand<kPatternFromWordMax>);
    d.Register(403, MakePatternListCommand<kPatternFromRaw>);
    d.Register(404, MakePatternListCommand<kPatternFromGlobalMax>);
    d.Register(405, MakePatternListCommand<kPatternFromWordMax>);
}
