#include "spectral/spectrum_converter.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "console/failure.h"
#include "console/list_file.h"
#include "console/workspace.h"
#include "spectral/frame_normalization.h"
#include "spectral/vector_clones.h"
#include "speech/file_batch.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"

namespace {

// What each pair does, rows `from` 1 to 11, columns `to` 1 to 15: D direct,
// M a normalisation command, C two conversion steps, S, W, N and U refusals.
constexpr const char* kMatrix[] = {"-DCWCCWCWCWUUUU", "S-MWDCWMWCWCCCC", "SS-SNNNNNNNDUUU",
                                   "SNN-NNNNNNNUDUU", "SDCW-MWCWMWUUUU", "SSSSN-NNNNNUUUU",
                                   "SSSSNN-NNNNUUUU", "SSSSNNN-NNNUUDU", "SSSSNNNN-NNUUUD",
                                   "SSSSNNNNN-NUUUU", "SSSSNNNNNN-UUUU"};

// The code a chained pair passes through.
std::int32_t Intermediate(std::int32_t from, std::int32_t to) {
    if (from == 1) return to == 6 || to == 10 ? 5 : 2;
    if (from == 5) return 2;
    // From 2: into a log of a normalised slice through that slice.
    switch (to) {
        case 12:
            return 3;
        case 13:
            return 4;
        case 14:
            return 8;
        case 15:
            return 9;
        default:
            return 5;
    }
}

const char* NormalizationOf(std::int32_t from, std::int32_t to) {
    if (from == 2) return to == 3 ? ">norm spectrum gmax " : ">norm spectrum vgmax ";
    return to == 6 ? ">norm logspectrum gmax " : ">norm logspectrum vgmax ";
}

const char* StageOf(std::int32_t from) {
    switch (from) {
        case 1:
            return "преобразование комплексного гармонического спектра в действительный";
        case 2:
            return "преобразование действительного спектра в логарифмированный";
        case 5:
            return "преобразование логарифмированного гармонического спектра в действительный";
        default:
            return "логарифмированние нормированного спектра";
    }
}

// sqrt(re^2 + im^2) of `count` values, in double.
TAMR_VECTOR_CLONES void Magnitudes(std::size_t count, const float* __restrict re,
                                   const float* __restrict im, float* __restrict out) {
    for (std::size_t k = 0; k < count; ++k) {
        const double r = re[k];
        const double i = im[k];
        out[k] = static_cast<float>(std::sqrt(r * r + i * i));
    }
}

// Adds the magnitudes of `frame` to `table` as a row as long as its real
// parts; real parts without an imaginary part count it 0.
void AddMagnitudes(const ComplexFrame& frame, FrameTable& table) {
    const std::span<float> result = table.AddRow(frame.real.size());
    const std::size_t paired = std::min(frame.real.size(), frame.imaginary.size());
    Magnitudes(paired, frame.real.data(), frame.imaginary.data(), result.data());
    for (std::size_t k = paired; k < result.size(); ++k) {
        const double re = frame.real[k];
        result[k] = static_cast<float>(std::sqrt(re * re));
    }
}

void AddMapped(std::span<const float> frame, float (*formula)(float), FrameTable& table) {
    const std::span<float> result = table.AddRow(frame.size());
    for (std::size_t k = 0; k < frame.size(); ++k) result[k] = formula(frame[k]);
}

}  // namespace

void SpectrumConverter::Convert(Workspace& workspace, Spectrum& spectrum, std::int32_t listIndex,
                                std::int32_t fileIndex, std::int32_t spectrumIndex,
                                std::int32_t from, std::int32_t to, ProgressController* controller,
                                bool dump) {
    if (from == to) return;
    if (!spectrum.loaded) throw Failure("SpectrumConverter: спектр не загружен");
    if (!spectrum.types.contains(from)) throw Failure("SpectrumConverter: нет источника");
    if (spectrum.types.contains(to)) return;
    if (from < 1 || from > 11)
        throw Failure("SpectrumConverter: неизвестный тип исходного спектра");
    const char action = to < 1 || to > 15 ? 'U' : kMatrix[from - 1][to - 1];
    const std::string address = std::to_string(listIndex) + " " + std::to_string(fileIndex) + " " +
                                std::to_string(spectrumIndex);
    const auto step = [&](std::int32_t a, std::int32_t b) {
        IssueCommand(workspace, ">convert spectrum " + address + " " + std::to_string(a) + " " +
                                    std::to_string(b));
    };
    switch (action) {
        case 'D':
            Direct(spectrum, from, to, controller, dump);
            return;
        case 'M':
            IssueCommand(workspace, NormalizationOf(from, to) + address + " ");
            return;
        case 'C': {
            const std::int32_t middle = Intermediate(from, to);
            step(from, middle);
            step(middle, to);
            return;
        }
        case 'S':
            throw Failure(
                "SpectrumConverter: такое преобразование невозможно - недостаточно информации о "
                "спектре в источнике");
        case 'W':
            throw Failure(
                "SpectrumConverter: такое преобразование невозможно - недостаточно информации о "
                "границах слов в источнике");
        case 'N':
            throw Failure(
                "SpectrumConverter: такое преобразование невозможно - нормирование необратимая "
                "операция, т.к. теряется max");
        default:
            throw Failure("SpectrumConverter: неизвестный тип целевого спектра");
    }
}

void SpectrumConverter::Direct(Spectrum& spectrum, std::int32_t from, std::int32_t to,
                               ProgressController* controller, bool dump) {
    namespace fn = frame_normalization;
    progress.Begin();
    progress.AddStage(StageOf(from), "спектр");
    spectrum.computeMs = 0;
    spectrum.predictedMs = 0;
    const bool toAmplitude = to == 2;
    FrameTable& target = toAmplitude ? spectrum.amplitudeFrames : spectrum.logFrames;
    const FrameTable* source = &spectrum.amplitudeFrames;
    if (from == 5) source = &spectrum.logFrames;
    if (from == 3 || from == 8) source = &spectrum.normMaxFrames;
    if (from == 4 || from == 9) source = &spectrum.normWordFrames;
    // The amplitude frames may be both source and target only in 5 to 2,
    // which reads the log frames; the rest read another slice.
    FrameTable result;
    const FrameTable& rows = from == 1 ? spectrum.complexFrames.real : *source;
    const std::size_t total = rows.size();
    progress.StartCount(static_cast<std::int32_t>(total));
    if (total > 0) result.reserve(total, rows.front().size());
    for (std::size_t i = 0; i < total; ++i) {
        if (from == 1)
            AddMagnitudes(spectrum.complexFrames[i], result);
        else
            AddMapped((*source)[i], from == 5 ? fn::FromDecibels : fn::Decibels, result);
        ReportProgress(progress, static_cast<std::int64_t>(i), controller);
    }
    target = std::move(result);
    FinishRun(progress, spectrum, controller);

    if (dump && from == 1) {
        SaveTraceFile("convertsp_ampl_in.dat",
                      [&](Serializer& s) { WriteComplexFrames(s, spectrum.complexFrames); });
        SaveTraceFile("convertsp_ampl_out.dat",
                      [&](Serializer& s) { s.WriteFrameTable(spectrum.amplitudeFrames); });
    } else if (dump && from != 5) {
        SaveTraceFile("convertsp_log_in.dat", [&](Serializer& s) { s.WriteFrameTable(*source); });
        SaveTraceFile("convertsp_log_out.dat",
                      [&](Serializer& s) { s.WriteFrameTable(spectrum.logFrames); });
    }
    // The log frames hold one kind at a time: the codes of the others go.
    if (!toAmplitude)
        for (const std::int32_t code : {5, 12, 13, 14, 15}) spectrum.types.erase(code);
    spectrum.types.insert(to);
}

void SpectrumConverter::ConvertList(Workspace& workspace, const SpeechFileList& list,
                                    std::int32_t listIndex, std::int32_t from, std::int32_t to) {
    frame_normalization::ForEachFile(
        workspace, list, false,
        [&](const SpeechFile& file, std::size_t i) {
            return std::vector<std::string>{">convert spectrum " + std::to_string(listIndex) + " " +
                                            std::to_string(i) + " " +
                                            file_batch::Last(file.spectra) + " " +
                                            std::to_string(from) + " " + std::to_string(to)};
        },
        "преобразован спектр у ");
}
