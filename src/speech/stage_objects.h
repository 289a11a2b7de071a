#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/serializer.h"

// The objects that the processing stages make from one recording. Each kind
// is created empty by its "create" command and filled in place by the stage
// that computes it; the speech file owns them. Every kind describes itself in
// a few state lines (Info), estimates its memory (MemorySize) and has its
// record in the speech-file list stream (Write, Read).

// What the producing computation cost, copied from its progress record.
struct CostFields {
    std::int32_t computeMs = 0;
    std::int32_t predictedMs = 0;
    float complexityDegree = 0.0f;
    float complexityCoefficient = 0.0f;
};

// The four cost lines of a state text: the times, then the complexity
// degree and coefficient with `digits` significant digits.
void AddCostLines(std::vector<std::string>& lines, const CostFields& cost, int digits = 5);
// The cost record: the two times, then the degree and the coefficient.
void WriteCost(Serializer& stream, const CostFields& cost);
void ReadCost(Serializer& stream, CostFields& cost);

// Differentiated samples.
class DiffSpeech : public CostFields {
  public:
    void Unload();
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    void Write(Serializer& stream) const;
    void Read(Serializer& stream);

    bool loaded = false;
    std::vector<float> values;
    std::string name;
    std::string history;
};

// An energy contour: one value per step.
class CommonEnergy : public CostFields {
  public:
    void Unload();
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    void Write(Serializer& stream) const;
    void Read(Serializer& stream);

    bool loaded = false;
    std::vector<float> values;
    std::int32_t step = 0;    // samples between values
    std::int32_t window = 0;  // window length of the pseudo-energy, samples
    std::string name;
    std::string history;
};

// A level-crossing contour: per step, the share of sample steps that cross.
class ZeroCross : public CostFields {
  public:
    void Unload();
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    void Write(Serializer& stream) const;
    void Read(Serializer& stream);

    bool loaded = false;
    std::vector<float> values;
    std::int32_t step = 0;  // samples
    std::string name;
    std::string history;
};

// First and last sample of each word and of each stretch of speech, counted
// from the start of the recording.
class WordBorders : public CostFields {
  public:
    // Also drops the mark of the attach file: refilled borders are computed ones.
    void Unload();
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    void Write(Serializer& stream) const;
    void Read(Serializer& stream);

    bool loaded = false;
    IntPairs wordBorders;
    IntPairs speechBorders;
    std::string name;
    std::string history;
    // These borders belong to the attach file (read from it, or committed by
    // the attach editor). Not stored in the stream.
    bool attached = false;
};

// One frame of a complex spectrum, read through: its real and imaginary parts.
using ComplexFrame = ComplexFrames::Frame;

// The complex frames in a trace file: the frame count, then per frame its
// real parts and its imaginary parts, each a float vector. A list stream
// stores a spectrum's frames the same way, and refuses a NaN or an infinity
// among them as its reader does.
void WriteComplexFrames(Serializer& stream, const ComplexFrames& frames);

// Short-time spectra in up to five forms, one entry per frame each.
class Spectrum : public CostFields {
  public:
    // Empties the frames of a loaded spectrum; the types and the analysis
    // window go in any case.
    void Unload();
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    void Write(Serializer& stream) const;
    void Read(Serializer& stream);
    // Lists the first amplitude frame in a text file, four "[index value]"
    // elements to a line, lines ending in CR LF.
    void DumpText(const std::string& fileName) const;

    bool loaded = false;
    ComplexFrames complexFrames;   // SpectralTypes 1
    FrameTable amplitudeFrames;    // 2
    FrameTable logFrames;          // 5
    FrameTable normMaxFrames;      // 3, 6, 8, 10: to the maximum of the signal
    FrameTable normWordFrames;     // 4, 7, 9, 11: to the maximum of each word
    std::set<std::int32_t> types;  // SpectralTypes codes present
    std::int32_t step = 0;         // frame step, samples
    std::int32_t windowPower = 0;  // the window holds 2^windowPower samples
    std::string name;
    std::string history;
    // How the complex frames relate to the DFT X[k] = sum x[m] e^(-2 pi i k m/N)
    // of each windowed frame, so that the signal can be rebuilt from them:
    // bin k holds binScale * X[k], conjugated when binsConjugated. Set by the
    // computation that made the frames; an empty window means they cannot be
    // inverted. Not stored in the stream.
    std::vector<float> analysisWindow;
    double binScale = 0.0;
    bool binsConjugated = false;
};

// Feature vectors, one per frame.
class Feature : public CostFields {
  public:
    // Empties the vectors of loaded features; the types go in any case.
    void Unload();
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    void Write(Serializer& stream) const;
    void Read(Serializer& stream);
    // Writes a serial stream of the frame step in milliseconds and one of
    // the feature's matrices; an existing file is replaced.
    static void Binarize(const FrameTable& matrix, const std::string& fileName,
                         std::int32_t stepMs);
    // The vectors a source code names (1 as computed, 2 normalised to the
    // signal's maximum, 3 to each word's); null for any other code.
    const FrameTable* VectorsOf(std::int32_t source) const;

    bool loaded = false;
    FrameTable vectors;          // FeatureTypes 1 to 4
    FrameTable normMaxVectors;   // 5, 7
    FrameTable normWordVectors;  // 6, 8
    std::set<std::int32_t> types;
    std::int32_t step = 0;  // frame step, samples, from the source spectrum
    std::string name;
    std::string history;
};

// A 3-byte record of the recogniser kept with a point of a warping path.
struct Congruence {
    std::array<std::uint8_t, 3> bytes{};

    bool operator==(const Congruence&) const = default;
};

// One point of a warping path.
struct TractP {
    std::int32_t column = 0;  // pattern frame
    std::int32_t row = 0;     // word frame, from the word's first frame
    float distance = 0.0f;
    std::vector<Congruence> congruences;

    bool operator==(const TractP&) const = default;
};

// One recognition hypothesis for one word.
struct Assumpt {
    std::string word;
    std::string dictor;
    std::string file;
    std::int32_t patternIndex = 0;
    std::int32_t extra = 0;
    std::int32_t wordBegin = 0;  // first sample of the word in the speech file
    std::int32_t wordEnd = 0;    // last sample
    float weight = 0.0f;         // the match distance
    std::string patternHistory;
    std::vector<TractP> trajectory;
    FloatTable distanceMatrix;  // one column per pattern frame
    FloatTable dtwMatrix;

    bool operator==(const Assumpt&) const = default;
};

// Recognition hypotheses: per word of the speech file, in border order, the
// hypotheses in the recogniser's ranking order.
class Hypothesis : public CostFields {
  public:
    void Unload();
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    void Write(Serializer& stream) const;
    void Read(Serializer& stream);

    bool loaded = false;
    std::vector<std::vector<Assumpt>> wordHypotheses;
    std::string name;
    std::string history;
    std::int32_t step = 0;  // frame step of the recognised features, samples
};

// Fractal-dimension estimates, one per step. Time series keep them too.
class FractalDimension : public CostFields {
  public:
    // Empties the values and the history; the rest stays.
    void Clear();
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    void Write(Serializer& stream) const;
    void Read(Serializer& stream);

    std::string name;
    std::string history;
    std::int32_t step = 0;    // samples
    std::int32_t window = 0;  // samples
    std::vector<float> values;
};

// A transcription: sequences of allophone codes. Pattern lists keep them too.
class TranscriptionPattern {
  public:
    // Empties the name too.
    void Clear();
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    void Write(Serializer& stream) const;
    void Read(Serializer& stream);

    std::string name;
    std::string history;
    IntTable allophones;
};

// A sequence of acoustic events: pairs of event number and sample number.
class EventSequence {
  public:
    void Clear();
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    void Write(Serializer& stream) const;
    void Read(Serializer& stream);

    std::string name;
    std::string history;
    IntPairs events;
};
