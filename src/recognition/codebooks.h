#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/serializer.h"
#include "recognition/hmm.h"

// One cluster of an acoustic-phonetic codebook: its centre and the two
// numbers the clustering library returns for it.
struct Cluster {
    std::vector<float> centre;
    float firstValue = 0.0f;
    float secondValue = 0.0f;

    bool operator==(const Cluster&) const = default;
};

// An acoustic-phonetic codebook: the clusters of feature vectors found by
// the kernel-weight clustering, with their cluster matrix.
class APS {
  public:
    // Marks the codebook unloaded and empties its clusters and matrix; the
    // texts and the four numbers stay.
    void Clear();
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    void Write(Serializer& stream) const;
    // Clears the codebook, then reads a record that Write wrote.
    void Read(Serializer& stream);

    bool operator==(const APS&) const = default;

    bool loaded = false;
    std::string name;
    std::string algorithm;
    std::int32_t time = 0;           // of the producing algorithm, ms
    std::int32_t predictedTime = 0;  // ms
    float complexityDegree = 0.0f;
    float complexityCoefficient = 0.0f;
    std::string speaker;
    std::vector<Cluster> clusters;
    FloatTable clusterMatrix;  // one row of one value per cluster for each cluster
};

// One component of a Gauss mixture.
struct Gaussian {
    std::vector<float> centre;
    FloatTable covariance;  // square; the scoring reads its diagonal
    float weight = 0.0f;

    bool operator==(const Gaussian&) const = default;
};

// A Gauss-mixture codebook: the output distributions of model states, each
// a mixture addressed by its index.
class GaussMix {
  public:
    void Clear();
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    void Write(Serializer& stream) const;
    void Read(Serializer& stream);

    bool operator==(const GaussMix&) const = default;

    std::string name;
    std::string algorithm;
    std::vector<std::string> speakers;
    std::vector<std::vector<Gaussian>> mixtures;
};

// One production of an acoustic event.
struct ProductorOperation {
    std::int32_t operand1 = 0;
    std::int32_t operand2 = 0;
    std::int32_t operatorCode = 0;
    float k1 = 0.0f;
    float k2 = 0.0f;
    std::vector<float> parameters;

    bool operator==(const ProductorOperation&) const = default;
};

// An acoustic-event codebook: events, each a sequence of productions.
class AcousticEventCB {
  public:
    void Clear();
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    void Write(Serializer& stream) const;
    void Read(Serializer& stream);

    bool operator==(const AcousticEventCB&) const = default;

    std::string name;
    std::string algorithm;
    std::vector<std::vector<ProductorOperation>> events;
};

// A named list of codebooks of the four kinds.
class APSList {
  public:
    APSList();
    ~APSList();
    APSList(const APSList&) = delete;
    APSList& operator=(const APSList&) = delete;

    // Deletes every codebook; the name stays.
    void Clear();
    // Appends the list's state lines.
    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    // Appends the list's grid cells: name, number of APS codebooks, memory.
    void GridRow(std::vector<std::string>& cells) const;
    void Write(Serializer& stream) const;
    // Clears the list, then reads a list that Write wrote.
    void Read(Serializer& stream);

    std::string name;
    std::vector<std::unique_ptr<APS>> apses;
    std::vector<std::unique_ptr<GaussMix>> gaussMixes;
    std::vector<std::unique_ptr<HMM>> allophones;
    std::vector<std::unique_ptr<AcousticEventCB>> events;
};
