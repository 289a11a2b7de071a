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
#include "dispatch/speech_indices.h"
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
    const std::string note = Loader(c).LoadSpeech(path, file);
    if (!note.empty()) c.console().Print(note);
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

// 338 "save attach simple": the attach file is named after the recording's
// path, so the line names the file written.
void SaveAttachSimple(CommandContext& c) {
    c.console().Print("записан файл " + Loader(c).SaveAttachSimple(FileAt(c, kSetA)));
}

// 156 "save attach full": the border index is checked by the loader.
void SaveAttachFull(CommandContext& c) {
    c.console().Print("записан файл " + Loader(c).SaveAttachFull(FileAt(c, kSetE), c.integers[2]));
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

// 121 "diff speech" <list> <file> <diff> <order>
void DiffSpeechCommand(CommandContext& c) {
    SpeechFile& file = FileAt(c, kSetA);
    DiffSpeech& diff =
        SubObjectAt(c, 2, file.diffs, "неправильный индекс объекта дифференцированных отсчетов");
    c.workspace.differentiator->Differentiate(file, diff, c.integers[3],
                                              c.workspace.progressController.get(), OutData(c));
    c.console().Print("сигнал продифференцирован");
    RefreshSpeechListGrid(c.workspace);
}

// 127 "multidiff speech" <list> <order>
void MultiDiffSpeech(CommandContext& c) {
    const SpeechFileList& list = ListAt(c, kSetA);
    c.workspace.differentiator->MultiDiff(c.workspace, list, c.integers[0], c.integers[1]);
    RefreshSpeechListGrid(c.workspace);
}

// 124 "pseudoenergy speech" and 144 "shortenergy speech" <list> <file>
// <diff> <energy> <window_type> <window> <step>
template <auto Compute>
void EnergyCommand(CommandContext& c, const char* done) {
    SpeechFile& file = FileAt(c, kSetA);
    DiffSpeech& diff = SubObjectAt(c, 2, file.diffs, "неправильный индекс объекта дифф.отсчетов");
    CommonEnergy& energy = SubObjectAt(c, 3, file.energies, "неправильный индекс объекта энергии");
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
    DiffSpeech& diff = SubObjectAt(c, 2, file.diffs, "неправильный индекс объекта дифф.отсчетов");
    ZeroCross& zero =
        SubObjectAt(c, 3, file.zeroCrosses, "неправильный индекс объекта обобщенной частоты");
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

// 250 "estimate speech borders pseudoenergy" <list> <file> <energy>
// <borders> <threshold> <word ms> <pause ms> <noise ms>: prints nothing of
// its own and leaves the grid as it is.
void EstimateBordersCommand(CommandContext& c) {
    SpeechFile& file = FileAt(c, kSetA);
    CommonEnergy& energy =
        SubObjectAt(c, 2, file.energies, "неправильный индекс объекта псевдоэнергии");
    WordBorders& borders =
        SubObjectAt(c, 3, file.borders, "неправильный индекс объекта границ слов");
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

// 445 "estimate borders general" <list> <file> <borders>: the method,
// contours and thresholds are the detector's own; prints nothing of its own
// and leaves the grid as it is.
void EstimateBordersGeneralCommand(CommandContext& c) {
    SpeechFile& file = FileAt(c, kSetB);
    WordBorders& borders = SubObjectAt(c, 2, file.borders, "неверный индекс объекта границ слов");
    Borders(c).EstimateGeneral(file, borders, c.workspace.progressController.get(), OutData(c));
}

// 446 "multiestimate borders general" <list>
void MultiEstimateBordersGeneralCommand(CommandContext& c) {
    const SpeechFileList& list = ListAt(c, kSetB);
    Borders(c).MultiEstimateGeneral(c.workspace, list, c.integers[0]);
}

// 457 "interval param compute" <list> <file> <diff> <zero>: the method,
// window, step and noise times are the computer's own; prints nothing of
// its own and leaves the grid as it is.
void IntervalParamCommand(CommandContext& c) {
    SpeechFile& file = FileAt(c, kSetB);
    DiffSpeech& diff =
        SubObjectAt(c, 2, file.diffs, "неверный индекс объекта дифференцированных отсчетов");
    ZeroCross& zero =
        SubObjectAt(c, 3, file.zeroCrosses, "неверный индекс объекта пересечений уровня");
    Crossings(c).ComputeIntervalParam(file, diff, zero, c.workspace.progressController.get(),
                                      OutData(c));
}

// 458 "multiinterval param compute" <list>
void MultiIntervalParamCommand(CommandContext& c) {
    const SpeechFileList& list = ListAt(c, kSetB);
    Crossings(c).MultiIntervalParam(c.workspace, list, c.integers[0]);
}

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
    d.Register(445, EstimateBordersGeneralCommand);
    d.Register(446, MultiEstimateBordersGeneralCommand);
    d.Register(447, [](CommandContext& c) { Borders(c).ExtLen = c.integers[0]; });
    d.Register(452, [](CommandContext& c) { Crossings(c).ComputeMean = c.integers[0]; });
    d.Register(453, [](CommandContext& c) { Crossings(c).NoiseTime = c.integers[0]; });
    d.Register(454, [](CommandContext& c) { Crossings(c).Window = c.integers[0]; });
    d.Register(455, [](CommandContext& c) { Crossings(c).Step = c.integers[0]; });
    d.Register(456, [](CommandContext& c) { Crossings(c).NoisePass = c.integers[0]; });
    d.Register(457, IntervalParamCommand);
    d.Register(458, MultiIntervalParamCommand);
}
