// The play commands: a speech file's samples or one of its differentiated
// signals through the player, which sounds them on its worker while the
// console goes on.

#include "console/workspace.h"
#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "dispatch/speech_indices.h"
#include "speech/player.h"
#include "speech/speech_file.h"
#include "speech/stage_objects.h"

namespace {

// 448 "play speechfile" <list> <file>
void PlaySpeechFile(CommandContext& c) {
    const SpeechFile& file = FileAt(c, kSetB);
    PlayAtRateOf(*c.workspace.player, file.samples, file);
}

// 459 "play diffs" <list> <file> <diffs>
void PlayDiffSpeech(CommandContext& c) {
    SpeechFile& file = FileAt(c, kSetB);
    const DiffSpeech& diff =
        SubObjectAt(c, 2, file.diffs, "неверный индекс объекта дифференцированных отсчетов");
    PlayAtRateOf(*c.workspace.player, diff.values, file);
}

}  // namespace

void RegisterSoundCommands(Dispatcher& d) {
    d.Register(448, PlaySpeechFile);
    d.Register(459, PlayDiffSpeech);
}
