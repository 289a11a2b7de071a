// Dumps of a speech file's data to plain files for other tools, and the
// readers that bring dumped samples back: feature matrices, raw and
// hexadecimal samples, the first amplitude spectrum. The dumps named after
// the recording's path print the name of the file they wrote; nothing else
// prints or refreshes anything.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "console/failure.h"
#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "dispatch/speech_indices.h"
#include "speech/speech_file.h"
#include "speech/stage_objects.h"

namespace {

// The feature's frame step in milliseconds, truncated toward zero; a file
// without a sample rate has none.
std::int32_t StepMs(const Feature& feature, const SpeechFile& file) {
    if (file.tag.sampleRate <= 0)
        throw Failure("Binarizing: у речевого файла нет частоты дискретизации");
    const double ms = std::trunc(feature.step * 1000.0 / file.tag.sampleRate);
    if (ms < std::numeric_limits<std::int32_t>::min() ||
        ms > std::numeric_limits<std::int32_t>::max())
        throw Failure("Binarizing: шаг кадра в миллисекундах не умещается в 32 бита");
    return static_cast<std::int32_t>(ms);
}

// 564, 565, 566 "binarize feature buf|bufmax|bufwmax" <list> <file> <feature>:
// one of the feature's matrices to the recording's path + ".fvp".
template <FrameTable Feature::*Matrix>
void BinarizeFeature(CommandContext& c) {
    SpeechFile& file = FileAt(c, kSetC);
    const Feature& feature =
        SubObjectAt(c, 2, file.features, "неправильный индекс списка эталонов");
    const std::int32_t stepMs = StepMs(feature, file);
    const std::string path = file.BesideRecording(file.tag.attachedFile + ".fvp");
    Feature::Binarize(feature.*Matrix, path, stepMs);
    c.console().Print("записан файл " + path);
}

// 570 "binarize speech buf" <list> <file> <start> <count> <bits>
void BinarizeSpeechBuffer(CommandContext& c) {
    c.console().Print("записан файл " +
                      FileAt(c, kSetC).BinarizeBuffer(c.integers[2], c.integers[3], c.integers[4]));
}

// 571 "binarize speech asm" <list> <file> <start> <count>
void BinarizeSpeechAsm(CommandContext& c) {
    c.console().Print("записан файл " + FileAt(c, kSetC).BinarizeAsm(c.integers[2], c.integers[3]));
}

// 572 "debinarize speech buf" <list> <file> <path> <rate> <bits> <count>:
// the path is one word.
void DebinarizeSpeechBuffer(CommandContext& c) {
    FileAt(c, kSetC).DebinarizeBuffer(c.texts[0], c.integers[2], c.integers[3], c.integers[4]);
}

// 603 "debinarize speech asm" <list> <file> <path>: the path is the rest of the line.
void DebinarizeSpeechAsm(CommandContext& c) { FileAt(c, kSetC).DebinarizeAsm(c.texts[0]); }

// 340 "test spectrum" <list> <file> <spectrum> <filename>: the file name is
// the rest of the line.
void TestSpectrum(CommandContext& c) {
    SpeechFile& file = FileAt(c, kSetA);
    SubObjectAt(c, 2, file.spectra, "неправильный индекс объекта спектра").DumpText(c.texts[0]);
}

}  // namespace

void RegisterSpeechDumpCommands(Dispatcher& d) {
    d.Register(340, TestSpectrum);
    d.Register(564, BinarizeFeature<&Feature::vectors>);
    d.Register(565, BinarizeFeature<&Feature::normMaxVectors>);
    d.Register(566, BinarizeFeature<&Feature::normWordVectors>);
    d.Register(570, BinarizeSpeechBuffer);
    d.Register(571, BinarizeSpeechAsm);
    d.Register(572, DebinarizeSpeechBuffer);
    d.Register(603, DebinarizeSpeechAsm);
}
