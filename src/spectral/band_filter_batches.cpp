// The band-filter evaluator's work over a whole list, done by typed lines,
// and the file recording how a list's features were made.

#include <cstdint>
#include <string>
#include <vector>

#include "console/comm_console.h"
#include "console/composable_name.h"
#include "console/failure.h"
#include "console/list_file.h"
#include "console/workspace.h"
#include "spectral/band_filter_evaluator.h"
#include "spectral/feature_normalizer.h"
#include "spectral/frame_normalization.h"
#include "speech/file_batch.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"

namespace {

// The keyword of the single-file command of a batch's source kind.
const char* KeywordOf(std::int32_t source, bool logVariant) {
    if (!logVariant && source == kAmplitudeSource) return "filterband";
    if (logVariant && source == kLogSource) return "filterbandlog";
    if (source == kNormMaxSource)
        return logVariant ? "filterbandlognormglobal" : "filterbandnormglobal";
    if (source == kNormWordSource)
        return logVariant ? "filterbandlognormword" : "filterbandnormgword";
    throw Failure("BandFilterEvaluator: такой тип спектра не поддерживается для расчета ВП");
}

std::string Joined(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
    return line;
}

// The position of `text` among `names` from 1, 0 when it is none of them.
std::int32_t CodeOf(const std::string& text, const std::vector<const char*>& names) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (text == names[i]) return static_cast<std::int32_t>(i) + 1;
    return 0;
}

const std::vector<const char*> kDomains{"gmax", "wmax", "vgmax", "vwmax"};

}  // namespace

void BandFilterEvaluator::FilterbandList(Workspace& workspace, const SpeechFileList& list,
                                         std::int32_t listIndex, std::int32_t dimension,
                                         std::int32_t scale, std::int32_t filter,
                                         std::int32_t source, bool logVariant) {
    const std::string keyword = KeywordOf(source, logVariant);
    const std::string tail =
        Joined({std::to_string(dimension), std::to_string(scale), std::to_string(filter)});
    file_batch::Run(
        workspace, list, listIndex, "feature", "_FFT_band",
        [&](const SpeechFile& file, const std::string& address, std::int32_t created) {
            const std::string spectrum = file_batch::Last(file.spectra);
            std::vector<std::string> lines{">feature " + keyword + " " + address + " " + spectrum +
                                           " " + std::to_string(created) + " " + tail};
            if (economic != 0)
                lines.push_back(">dismiss spectrum from speechfile " + address + " " + spectrum);
            return lines;
        },
        "рассчитан ВП у ");
}

void BandFilterEvaluator::EvaluateDirectFeatureList(Workspace& workspace,
                                                    const SpeechFileList& list,
                                                    std::int32_t listIndex) {
    const bool inWord = snormdomain == "wmax" || snormdomain == "vwmax";
    std::int32_t processed = 0;
    for (std::size_t i = 0; i < list.files.size() && !workspace.console.StopRequested(); ++i) {
        file_batch::ShowFile(workspace, i, list.files.size());
        const SpeechFile& file = *list.files[i];
        const std::string address = std::to_string(listIndex) + " " + std::to_string(i);
        const auto spectrum = IssueCommand(workspace, ">create spectrum in speechfile " + address +
                                                          " " + file.name + "_FFTspectrum");
        // Without its new spectrum the file has nothing to fill.
        if (!spectrum || *spectrum < 0) continue;
        IssueCommand(workspace, Joined({">compute spectrumex", address,
                                        file_batch::Last(file.diffs), std::to_string(*spectrum),
                                        std::to_string(wtype), std::to_string(fftrange),
                                        std::to_string(fftstep), std::to_string(complex),
                                        std::to_string(snorm), std::to_string(fftmean)}));
        if (fftmean != 5)
            IssueCommand(workspace, Joined({">convert spectrum", address,
                                            file_batch::Last(file.spectra), "1", "5"}));
        // The next two lines begin without the prompt: the console reads
        // them together with the prompt printed before them.
        std::string normalization = "norm " + snormsource + " " + snormdomain + " " + address +
                                    " " + file_batch::Last(file.spectra) + " ";
        if (inWord) {
            if (file.borders.empty())
                throw Failure(
                    "BandFilterEvaluator: некорректный вызов нормирования в слове, нет границ "
                    "слов");
            normalization += std::to_string(frame_normalization::ChosenBorders(file)) + " ";
        }
        IssueCommand(workspace, normalization);
        const auto feature = IssueCommand(
            workspace, ">create feature in speechfile " + address + " " + file.name + "_FFT_band");
        if (!feature || *feature < 0) continue;
        IssueCommand(workspace,
                     Joined({"feature " + fsource, address, file_batch::Last(file.spectra),
                             std::to_string(*feature), std::to_string(fdim), std::to_string(fbandt),
                             std::to_string(ffiltt)}));
        if (economic != 0)
            IssueCommand(workspace, Joined({">dismiss spectrum from speechfile", address,
                                            file_batch::Last(file.spectra)}));
        const auto last = IssueCommand(workspace, "norm feature general " + address + " " +
                                                      file_batch::Last(file.features) + " ");
        if (BatchItemDone(workspace, last)) ++processed;
    }
    workspace.commConsole->Print("преобразован ВП у " + std::to_string(processed) + " файлов");
}

void BandFilterEvaluator::WriteFeatureOrigin(const std::string& path, const SpeechFileList& list,
                                             std::int32_t differenceOrder,
                                             const FeatureNormalizer& normalizer) const {
    if (list.files.empty()) throw Failure("BandFilterEvaluator: список речевых файлов пуст");
    const SpeechFile& first = *list.files.front();
    if (first.features.empty())
        throw Failure("BandFilterEvaluator: ВП у списка речевых файлов не получен");
    // The list's name becomes a file name inside `path`, never a path.
    if (!IsFileNamePart(list.name))
        throw Failure("BandFilterEvaluator: имя списка речевых файлов не годится для имени файла");

    const std::int32_t domain = CodeOf(snormdomain, kDomains);
    const std::int32_t featureSource = CodeOf(
        fsource, {"filterband", "filterbandlog", "filterbandnormglobal", "filterbandlognormglobal",
                  "filterbandnormgword", "filterbandlognormword"});
    const std::int32_t featureDomain = CodeOf(fnorm, kDomains);
    SaveByReplacing(path + "/" + list.name + ".fvd", [&](Serializer& out) {
        // A text that names no code leaves its field out.
        const auto optional = [&out](std::int32_t code) {
            if (code != 0) out.WriteInt(code);
        };
        for (const std::int32_t value :
             {first.tag.bitsPerSample, first.tag.sampleRate, differenceOrder, wtype, fftrange,
              fftstep, snorm, fftmean, snormsource == "spectrum" ? 1 : 2})
            out.WriteInt(value);
        optional(domain);
        for (const std::int32_t value : {fdim, lowerbound, fbandt, ffiltt}) out.WriteInt(value);
        optional(featureSource);
        optional(featureDomain);
        out.WriteInt(normalizer.type);
        out.WriteInt(normalizer.renorm);
        out.WriteString(first.features.front()->history);
    });
}
