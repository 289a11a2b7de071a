#include "spectral/spectrum_normalizer.h"

#include <string>
#include <vector>

#include "console/failure.h"
#include "console/list_file.h"
#include "console/workspace.h"
#include "spectral/frame_normalization.h"
#include "speech/file_batch.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"

namespace {

namespace fn = frame_normalization;

constexpr fn::Texts kSpectrumTexts{"SpectrumNormalizer: правая граница одного из слов меньше левой",
                                   "SpectrumNormalizer: спектр был вычислен не для всего сигнала",
                                   "SpectrumNormalizer: у спектра нулевой шаг кадров",
                                   "SpectrumNormalizer: в спектре нет данных"};

const FrameTable& SourceSlice(const Spectrum& spectrum, std::int32_t source) {
    if (source == kAmplitudeFrames) return spectrum.amplitudeFrames;
    if (source == kLogFrames) return spectrum.logFrames;
    throw Failure("SpectrumNormalizer: неизвестный источник");
}

void CheckSpectrumKind(std::int32_t kind) {
    if (kind != fn::kElementMaximum && kind != fn::kFrameMaximum)
        throw Failure("SpectrumNormalizer: ошибка области");
}

void CheckFrames(const Spectrum& spectrum) {
    if (spectrum.complexFrames.empty()) throw Failure("SpectrumNormalizer: в спектре нет данных");
    if (!spectrum.types.contains(2))
        throw Failure("SpectrumNormalizer: в спектре нет срезов действительного спектра");
}

// The normalised slices were rewritten: no earlier normalised code, nor a
// logarithm made of one, describes them any more.
void Record(Spectrum& spectrum, std::int32_t code) {
    for (const std::int32_t stale : {3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})
        spectrum.types.erase(stale);
    spectrum.types.insert(code);
}

// Codes written, by source and kind: {global, in word}.
std::int32_t CodeOf(std::int32_t source, std::int32_t kind, bool inWord) {
    static constexpr std::int32_t kCodes[2][2][2] = {{{3, 4}, {8, 9}}, {{6, 7}, {10, 11}}};
    return kCodes[source - 1][kind - 1][inWord ? 1 : 0];
}

void Dump(bool dump, const char* in, const FrameTable& source, const char* out,
          const FrameTable& result) {
    if (!dump) return;
    SaveTraceFile(in, [&](Serializer& s) { s.WriteFrameTable(source); });
    SaveTraceFile(out, [&](Serializer& s) { s.WriteFrameTable(result); });
}

// The head of a batch line: "norm spectrum gmax " and the like.
std::string Head(std::int32_t source, std::int32_t kind, bool inWord) {
    if (source != kAmplitudeFrames && source != kLogFrames)
        throw Failure("SpectrumNormalizer: неверный источник");
    CheckSpectrumKind(kind);
    return std::string(">norm ") + (source == kAmplitudeFrames ? "spectrum " : "logspectrum ") +
           (kind == fn::kFrameMaximum ? "v" : "") + (inWord ? "wmax " : "gmax ");
}

}  // namespace

void SpectrumNormalizer::NormalizeGlobal(Spectrum& spectrum, std::int32_t source, std::int32_t kind,
                                         ProgressController* controller, bool dump) {
    if (!spectrum.loaded) throw Failure("SpectrumNormalizer: спектр не загружен");
    CheckFrames(spectrum);
    const FrameTable& slice = SourceSlice(spectrum, source);
    CheckSpectrumKind(kind);
    spectrum.computeMs = 0;
    spectrum.predictedMs = 0;
    fn::Global(slice, spectrum.normMaxFrames, kind, "спектр", progress, controller, kSpectrumTexts);
    Record(spectrum, CodeOf(source, kind, false));
    FinishRun(progress, spectrum, controller);
    Dump(dump, "spectrum_norm_in.dat", slice, "spectrum_norm_out.dat", spectrum.normMaxFrames);
}

void SpectrumNormalizer::NormalizeInWord(Spectrum& spectrum, const WordBorders& borders,
                                         std::int32_t source, std::int32_t kind,
                                         ProgressController* controller, bool dump) {
    if (!spectrum.loaded || !borders.loaded)
        throw Failure("SpectrumNormalizer: данные не загружен");
    if (spectrum.complexFrames.empty()) throw Failure("SpectrumNormalizer: в спектре нет данных");
    if (borders.wordBorders.empty())
        throw Failure("SpectrumNormalizer: в границах слов нет данных");
    CheckFrames(spectrum);
    const FrameTable& slice = SourceSlice(spectrum, source);
    CheckSpectrumKind(kind);
    spectrum.computeMs = 0;
    spectrum.predictedMs = 0;
    fn::InWord(slice, spectrum.normWordFrames, borders.wordBorders, spectrum.step, kind, "спектр",
               progress, controller, kSpectrumTexts);
    Record(spectrum, CodeOf(source, kind, true));
    FinishRun(progress, spectrum, controller);
    Dump(dump, "norm_spectrum_in.dat", slice, "norm_spectrum_out.dat", spectrum.normWordFrames);
}

void SpectrumNormalizer::NormalizeGlobalList(Workspace& workspace, const SpeechFileList& list,
                                             std::int32_t listIndex, std::int32_t source,
                                             std::int32_t kind) {
    const std::string head = Head(source, kind, false) + std::to_string(listIndex) + " ";
    fn::ForEachFile(
        workspace, list, false,
        [&](const SpeechFile& file, std::size_t i) {
            return std::vector<std::string>{head + std::to_string(i) + " " +
                                            file_batch::Last(file.spectra) + " "};
        },
        "преобразован спектр у ");
}

void SpectrumNormalizer::NormalizeInWordList(Workspace& workspace, const SpeechFileList& list,
                                             std::int32_t listIndex, std::int32_t source,
                                             std::int32_t kind) {
    const std::string head = Head(source, kind, true) + std::to_string(listIndex) + " ";
    fn::ForEachFile(
        workspace, list, true,
        [&](const SpeechFile& file, std::size_t i) {
            return std::vector<std::string>{head + std::to_string(i) + " " +
                                            file_batch::Last(file.spectra) + " " +
                                            std::to_string(fn::ChosenBorders(file)) + " "};
        },
        "преобразован спектр у ");
}
