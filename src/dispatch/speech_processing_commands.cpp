// Speech processing commands: loading, saving and generating recordings,
// attach files and their editor, and the settings of the word-border
// detector and the level-crossing computer, stored as typed.

#include <memory>
#include <string>
#include <vector>

#include "console/failure.h"
#include "console/workspace.h"
#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "speech/differentiator.h"
#include "speech/energy_computer.h"
#include "speech/pause_detector.h"
#include "speech/sample_converter.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/speech_file_loader.h"
#include "speech/speech_lists.h"
#include "speech/voice_file_data.h"
#include "speech/wave_generator.h"
#include "speech/zero_cross_computer.h"

namespace {

// The texts of a failing list index and of a failing file index; each
// command uses one of these sets.
struct IndexTexts {
    const char* list;
    const char* file;
};

constexpr IndexTexts kSetA{"неправильный индекс списка файлов",
                           "неправильный индекс речевого файла"};
constexpr IndexTexts kSetD{"список не существует! подумайте об этом...",
                           "загружать речь в никуда? ни за что!"};
constexpr IndexTexts kSetE{"списка нет или не было", "файл не существует"};

SpeechFileList& ListAt(CommandContext& c, const IndexTexts& texts) {
    auto& lists = c.workspace.speechFileLists;
    const std::int32_t index = c.integers[0];
    if (index < 0 || static_cast<std::size_t>(index) >= lists.size()) throw Failure(texts.list);
    return *lists[static_cast<std::size_t>(index)];
}

SpeechFile& FileAt(CommandContext& c, const IndexTexts& texts) {
    auto& files = ListAt(c, texts).files;
    const std::int32_t index = c.integers[1];
    if (index < 0 || static_cast<std::size_t>(index) >= files.size()) throw Failure(texts.file);
    return *files[static_cast<std::size_t>(index)];
}

SpeechFileLoader& Loader(CommandContext& c) { return *c.workspace.speechFileLoader; }

ProgressController& Progress(CommandContext& c) {
    if (!c.workspace.progressController) throw Failure("нет окна хода вычислений");
    return *c.workspace.progressController;
}

// The integers of a trailing parameter list, from `first` on.
std::vector<std::int32_t> IntegersFrom(CommandContext& c, std::size_t first) {
    if (first >= c.integers.size()) return {};
    return {c.integers.begin() + static_cast<std::ptrdiff_t>(first), c.integers.end()};
}

// 104 "load speech": the file name is the first text.
void LoadSpeech(CommandContext& c) {
    const std::string& path = c.texts[0];
    SpeechFile& file = FileAt(c, kSetD);
    c.console().Print("формат данного файла: " + Loader(c).TestFormat(path));
    Loader(c).LoadSpeech(path, file);
    c.console().Print("файл успешно загружен");
    RefreshSpeechListGrid(c.workspace);
}

// 105 "multiload speech" <path> <mask> <list>
void MultiLoad(CommandContext& c) {
    ListAt(c, kSetD);
    Loader(c).MultiLoad(c.workspace, c.texts[0], c.texts[1], c.integers[0]);
    RefreshSpeechListGrid(c.workspace);
}

// 252 "generate signal" <type> <list> <file> <rate> <length> <params>
void GenerateSignal(CommandContext& c) {
    SpeechFile& file = FileAt(c, kSetA);
    c.workspace.waveGenerator->Generate(c.texts[0], file, c.integers[2], c.integers[3],
                                        IntegersFrom(c, 4), Progress(c));
}

// 253 "multigenerate signal" <type> <list> <rate> <length> <params>
void MultiGenerateSignal(CommandContext& c) {
    const SpeechFileList& list = ListAt(c, kSetA);
    c.workspace.waveGenerator->MultiGenerate(c.workspace, c.texts[0], list, c.integers[0],
                                             c.integers[1], c.integers[2], IntegersFrom(c, 3));
}

// 337 "save speechfile": the file name is the rest of the line.
void SaveSpeechFile(CommandContext& c) { Loader(c).SaveWav(c.texts[0], FileAt(c, kSetA)); }

// 338 "save attach simple"
void SaveAttachSimple(CommandContext& c) { Loader(c).SaveAttachSimple(FileAt(c, kSetA)); }

// 156 "save attach full": the border index is checked by the loader.
void SaveAttachFull(CommandContext& c) {
    Loader(c).SaveAttachFull(FileAt(c, kSetE), c.integers[2]);
}

// 153 "edit attach", 154 "commit attach": the editor checks the indices.
void EditAttachCommand(CommandContext& c) { EditAttach(c.workspace, c.integers[0], c.integers[1]); }
void CommitAttachCommand(CommandContext& c) { CommitAttach(c.workspace); }

// 120 "convert speech" <list> <file> <from> <to>: the format codes are
// checked by the converter.
void ConvertSpeech(CommandContext& c) {
    SpeechFile& file = FileAt(c, kSetA);
    c.workspace.sampleConverter->Convert(file, c.integers[2], c.integers[3],
                                         c.workspace.progressController.get());
    RefreshSpeechListGrid(c.workspace);
}

// 126 "multiconvert speech" <list> <from> <to>
void MultiConvertSpeech(CommandContext& c) {
    const SpeechFileList& list = ListAt(c, kSetA);
    c.workspace.sampleConverter->MultiConvert(c.workspace, list, c.integers[0], c.integers[1],
                                              c.integers[2]);
    RefreshSpeechListGrid(c.workspace);
}

// 121 "diff speech" <list> <file> <diff> <order>; the console variable
// OUTDATA above 0 asks for the input and output dumps.
void DiffSpeechCommand(CommandContext& c) {
    SpeechFile& file = FileAt(c, kSetA);
    const std::int32_t diff = c.integers[2];
    if (diff < 0 || static_cast<std::size_t>(diff) >= file.diffs.size())
        throw Failure("неправильный индекс объекта дифференцированных отсчетов");
    const auto& vars = c.workspace.commConsole->IntVars;
    const auto outData = vars.find("OUTDATA");
    const bool dump = outData != vars.end() && outData->second > 0;
    c.workspace.differentiator->Differentiate(file, *file.diffs[static_cast<std::size_t>(diff)],
                                              c.integers[3], c.workspace.progressController.get(),
                                              dump);
    c.console().Print("сигнал продифференцирован");
    RefreshSpeechListGrid(c.workspace);
}

// 127 "multidiff speech" <list> <order>
void MultiDiffSpeech(CommandContext& c) {
    const SpeechFileList& list = ListAt(c, kSetA);
    c.workspace.differentiator->MultiDiff(c.workspace, list, c.integers[0], c.integers[1]);
    RefreshSpeechListGrid(c.workspace);
}

// Whether the console variable OUTDATA asks for the debug dumps.
bool OutData(CommandContext& c) {
    const auto& vars = c.workspace.commConsole->IntVars;
    const auto outData = vars.find("OUTDATA");
    return outData != vars.end() && outData->second > 0;
}

// The differentiated samples at the third integer of a file's command.
DiffSpeech& DiffAt(CommandContext& c, SpeechFile& file) {
    const std::int32_t index = c.integers[2];
    if (index < 0 || static_cast<std::size_t>(index) >= file.diffs.size())
        throw Failure("неправильный индекс объекта дифф.отсчетов");
    return *file.diffs[static_cast<std::size_t>(index)];
}

// The contour of `objects` at the fourth integer of a file's command.
template <class T>
T& ContourAt(CommandContext& c, std::vector<std::unique_ptr<T>>& objects, const char* failure) {
    const std::int32_t index = c.integers[3];
    if (index < 0 || static_cast<std::size_t>(index) >= objects.size()) throw Failure(failure);
    return *objects[static_cast<std::size_t>(index)];
}

// 124 "pseudoenergy speech" and 144 "shortenergy speech" <list> <file>
// <diff> <energy> <window_type> <window> <step>
template <auto Compute>
void EnergyCommand(CommandContext& c, const char* done) {
    SpeechFile& file = FileAt(c, kSetA);
    DiffSpeech& diff = DiffAt(c, file);
    CommonEnergy& energy = ContourAt(c, file.energies, "неправильный индекс объекта энергии");
    (c.workspace.energyComputer.get()->*Compute)(file, diff, energy, c.integers[4], c.integers[5],
                                                 c.integers[6],
                                                 c.workspace.progressController.get(), OutData(c));
    c.console().Print(done);
    RefreshSpeechListGrid(c.workspace);
}

// 128 "multipseudoenergy speech" and 145 "multishortenergy speech" <list>
// <window_type> <window> <step>
template <auto Multi>
void MultiEnergyCommand(CommandContext& c) {
    const SpeechFileList& list = ListAt(c, kSetA);
    (c.workspace.energyComputer.get()->*Multi)(c.workspace, list, c.integers[0], c.integers[1],
                                               c.integers[2], c.integers[3]);
    RefreshSpeechListGrid(c.workspace);
}

// 129 "zerocross speech" <list> <file> <diff> <zero> <window> <step>
void ZeroCrossCommand(CommandContext& c) {
    SpeechFile& file = FileAt(c, kSetA);
    DiffSpeech& diff = DiffAt(c, file);
    ZeroCross& zero =
        ContourAt(c, file.zeroCrosses, "неправильный индекс объекта обобщенной частоты");
    c.workspace.zeroCrossComputer->ComputeZeroCross(file, diff, zero, c.integers[4], c.integers[5],
                                                    c.workspace.progressController.get(),
                                                    OutData(c));
    c.console().Print("вычислена обобщенная частота сигнала");
    RefreshSpeechListGrid(c.workspace);
}

// 130 "multizerocross speech" <list> <window> <step>
void MultiZeroCrossCommand(CommandContext& c) {
    const SpeechFileList& list = ListAt(c, kSetA);
    c.workspace.zeroCrossComputer->MultiZeroCross(c.workspace, list, c.integers[0], c.integers[1],
                                                  c.integers[2]);
    RefreshSpeechListGrid(c.workspace);
}

PauseDetector& Borders(CommandContext& c) { return *c.workspace.pauseDetector; }

// The object of `objects` at the integer at `position` of the command.
template <class T>
T& IndexedAt(CommandContext& c, std::size_t position, std::vector<std::unique_ptr<T>>& objects,
             const char* failure) {
    const std::int32_t index = c.integers[position];
    if (index < 0 || static_cast<std::size_t>(index) >= objects.size()) throw Failure(failure);
    return *objects[static_cast<std::size_t>(index)];
}

// 250 "estimate speech borders pseudoenergy" <list> <file> <energy>
// <borders> <threshold> <word ms> <pause ms> <noise ms>: prints nothing of
// its own and leaves the grid as it is.
void EstimateBordersCommand(CommandContext& c) {
    SpeechFile& file = FileAt(c, kSetA);
    CommonEnergy& energy =
        IndexedAt(c, 2, file.energies, "неправильный индекс объекта псевдоэнергии");
    WordBorders& borders = IndexedAt(c, 3, file.borders, "неправильный индекс объекта границ слов");
    Borders(c).EstimateByEnergy(file, energy, borders, c.floats[0], c.integers[4], c.integers[5],
                                c.integers[6], c.workspace.progressController.get(), OutData(c));
}

// 251 "multiestimate speech borders pseudoenergy" <list> <threshold>
// <word ms> <pause ms> <noise ms>
void MultiEstimateBordersCommand(CommandContext& c) {
    const SpeechFileList& list = ListAt(c, kSetA);
    Borders(c).MultiEstimateByEnergy(c.workspace, list, c.integers[0], c.floats[0], c.integers[1],
                                     c.integers[2], c.integers[3]);
}

ZeroCrossComputer& Crossings(CommandContext& c) { return *c.workspace.zeroCrossComputer; }

}  // namespace

void RegisterSpeechProcessingCommands(Dispatcher& d) {
    d.Register(104, LoadSpeech);
    d.Register(105, MultiLoad);
    d.Register(120, ConvertSpeech);
    d.Register(121, DiffSpeechCommand);
    d.Register(124, [](CommandContext& c) {
        EnergyCommand<&EnergyComputer::PseudoEnergy>(c, "вычислена энергия сигнала");
    });
    d.Register(126, MultiConvertSpeech);
    d.Register(127, MultiDiffSpeech);
    d.Register(128, MultiEnergyCommand<&EnergyComputer::MultiPseudoEnergy>);
    d.Register(129, ZeroCrossCommand);
    d.Register(130, MultiZeroCrossCommand);
    d.Register(144, [](CommandContext& c) {
        EnergyCommand<&EnergyComputer::ShortEnergy>(c, "вычислена кратковременная энергия сигнала");
    });
    d.Register(145, MultiEnergyCommand<&EnergyComputer::MultiShortEnergy>);
    d.Register(153, EditAttachCommand);
    d.Register(154, CommitAttachCommand);
    d.Register(156, SaveAttachFull);
    d.Register(250, EstimateBordersCommand);
    d.Register(251, MultiEstimateBordersCommand);
    d.Register(252, GenerateSignal);
    d.Register(253, MultiGenerateSignal);
    d.Register(337, SaveSpeechFile);
    d.Register(338, SaveAttachSimple);
    d.Register(435, [](CommandContext& c) { Borders(c).ETreshold = c.floats[0]; });
    d.Register(436, [](CommandContext& c) { Borders(c).MinWordLen = c.integers[0]; });
    d.Register(437, [](CommandContext& c) { Borders(c).MaxPauseLen = c.integers[0]; });
    d.Register(438, [](CommandContext& c) { Borders(c).NoiseETime = c.integers[0]; });
    d.Register(439, [](CommandContext& c) { Borders(c).NoisePass = c.integers[0]; });
    d.Register(440, [](CommandContext& c) { Borders(c).ZeroTresh = c.floats[0]; });
    d.Register(441, [](CommandContext& c) { Borders(c).DetectMean = c.integers[0]; });
    d.Register(443, [](CommandContext& c) { Borders(c).EIndex = c.integers[0]; });
    d.Register(444, [](CommandContext& c) { Borders(c).ZIndex = c.integers[0]; });
    d.Register(447, [](CommandContext& c) { Borders(c).ExtLen = c.integers[0]; });
    d.Register(452, [](CommandContext& c) { Crossings(c).ComputeMean = c.integers[0]; });
    d.Register(453, [](CommandContext& c) { Crossings(c).NoiseTime = c.integers[0]; });
    d.Register(454, [](CommandContext& c) { Crossings(c).Window = c.integers[0]; });
    d.Register(455, [](CommandContext& c) { Crossings(c).Step = c.integers[0]; });
    d.Register(456, [](CommandContext& c) { Crossings(c).NoisePass = c.integers[0]; });
}
