#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Display names of the enumerations that commands select by number: algorithm
// settings, kinds of processed objects, fields of experiment reports. A value's
// code is its name's position counted from 1, and the name begins with that
// code ("1. ", "10. "); WordDictType alone is coded from 0 and its names carry
// no number. Trailing blanks are part of a name.
using NameTable = std::vector<std::string>;

// One class per enumeration; each constructor appends the names in code order.
struct WordDictType : NameTable {
    WordDictType();
};
struct SampleFormats : NameTable {
    SampleFormats();
};
struct PixelFormats : NameTable {
    PixelFormats();
};
struct WindowTypes : NameTable {
    WindowTypes();
};
struct SpectralTypes : NameTable {
    SpectralTypes();
};
struct FeatureTypes : NameTable {
    FeatureTypes();
};
struct FreqBandsTypes : NameTable {
    FreqBandsTypes();
};
struct FreqFilterTypes : NameTable {
    FreqFilterTypes();
};
struct FFTMeans : NameTable {
    FFTMeans();
};
struct ComplexConvertMean : NameTable {
    ComplexConvertMean();
};
struct NormMean : NameTable {
    NormMean();
};
struct DTWTypes : NameTable {
    DTWTypes();
};
struct MetricsTypes : NameTable {
    MetricsTypes();
};
struct DTWBoundTypes : NameTable {
    DTWBoundTypes();
};
struct DTWTiltBoundType : NameTable {
    DTWTiltBoundType();
};
struct DTWDirectionType : NameTable {
    DTWDirectionType();
};
struct DTWNormalizeType : NameTable {
    DTWNormalizeType();
};
struct ExperimentTypes : NameTable {
    ExperimentTypes();
};
struct FieldTypes : NameTable {
    FieldTypes();
};
struct AccessDescriptorsTypes : NameTable {
    AccessDescriptorsTypes();
};
struct TypeDescriptorsTypes : NameTable {
    TypeDescriptorsTypes();
};
struct VarVarTypes : NameTable {
    VarVarTypes();
};
struct DWTTransformTypes : NameTable {
    DWTTransformTypes();
};
struct DBMeans : NameTable {
    DBMeans();
};
struct ZCMeans : NameTable {
    ZCMeans();
};
struct FractalDimensionTypes : NameTable {
    FractalDimensionTypes();
};
struct FractalEstimatorSources : NameTable {
    FractalEstimatorSources();
};
struct DiffModelsTypes : NameTable {
    DiffModelsTypes();
};
struct SystemCoordinates : NameTable {
    SystemCoordinates();
};
struct FeatureNormTypes : NameTable {
    FeatureNormTypes();
};
struct DTWSrcTypes : NameTable {
    DTWSrcTypes();
};
struct ExternalDataTypes : NameTable {
    ExternalDataTypes();
};
struct TargetDataTypes : NameTable {
    TargetDataTypes();
};
struct MatrixTypes : NameTable {
    MatrixTypes();
};
struct ExpStrategyTypes : NameTable {
    ExpStrategyTypes();
};
struct ViterbiSRCTypes : NameTable {
    ViterbiSRCTypes();
};
struct ViterbiAlgTypes : NameTable {
    ViterbiAlgTypes();
};
struct DTWRefiningHChooseTypes : NameTable {
    DTWRefiningHChooseTypes();
};
struct DTWRefiningMechanismTypes : NameTable {
    DTWRefiningMechanismTypes();
};
struct DTWRefiningAreaChooseTypes : NameTable {
    DTWRefiningAreaChooseTypes();
};
struct DTWRefiningTresholdDefTypes : NameTable {
    DTWRefiningTresholdDefTypes();
};
struct FunctionalTypes : NameTable {
    FunctionalTypes();
};
struct OperatorTypes : NameTable {
    OperatorTypes();
};
struct DecisionTreeTypes : NameTable {
    DecisionTreeTypes();
};
struct ContextActualizationTypes : NameTable {
    ContextActualizationTypes();
};

// The program-wide tables, built together on first use in this order and
// never changed afterwards.
struct NameTables {
    WordDictType wordDictType;
    SampleFormats sampleFormats;
    PixelFormats pixelFormats;
    WindowTypes windowTypes;
    SpectralTypes spectralTypes;
    FeatureTypes featureTypes;
    FreqBandsTypes freqBandsTypes;
    FreqFilterTypes freqFilterTypes;
    FFTMeans fftMeans;
    ComplexConvertMean complexConvertMean;
    NormMean normMean;
    DTWTypes dtwTypes;
    MetricsTypes metricsTypes;
    DTWBoundTypes dtwBoundTypes;
    DTWTiltBoundType dtwTiltBoundType;
    DTWDirectionType dtwDirectionType;
    DTWNormalizeType dtwNormalizeType;
    ExperimentTypes experimentTypes;
    FieldTypes fieldTypes;
    AccessDescriptorsTypes accessDescriptorsTypes;
    TypeDescriptorsTypes typeDescriptorsTypes;
    VarVarTypes varVarTypes;
    DWTTransformTypes dwtTransformTypes;
    DBMeans dbMeans;
    ZCMeans zcMeans;
    FractalDimensionTypes fractalDimensionTypes;
    FractalEstimatorSources fractalEstimatorSources;
    DiffModelsTypes diffModelsTypes;
    SystemCoordinates systemCoordinates;
    FeatureNormTypes featureNormTypes;
    DTWSrcTypes dtwSrcTypes;
    ExternalDataTypes externalDataTypes;
    TargetDataTypes targetDataTypes;
    MatrixTypes matrixTypes;
    ExpStrategyTypes expStrategyTypes;
    ViterbiSRCTypes viterbiSRCTypes;
    ViterbiAlgTypes viterbiAlgTypes;
    DTWRefiningHChooseTypes dtwRefiningHChooseTypes;
    DTWRefiningMechanismTypes dtwRefiningMechanismTypes;
    DTWRefiningAreaChooseTypes dtwRefiningAreaChooseTypes;
    DTWRefiningTresholdDefTypes dtwRefiningTresholdDefTypes;
    FunctionalTypes functionalTypes;
    OperatorTypes operatorTypes;
    DecisionTreeTypes decisionTreeTypes;
    ContextActualizationTypes contextActualizationTypes;
};

const NameTables& EnumerationNames();

// Whether `code` names a value of a table coded from 1.
bool ValidCode(const NameTable& table, std::int32_t code);

// Whether `position` names a value of a table coded from 0 (WordDictType).
bool ValidPosition(const NameTable& table, std::int32_t position);

// The name of a code of a table coded from 1; a code outside the table throws
// a Failure with `failure` rather than reading past the table.
const std::string& NameOfCode(const NameTable& table, std::int32_t code,
                              const std::string& failure);
