#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recognition/clusterizer.h"
#include "recognition/dynamic_time_warping.h"
#include "recognition/peripheral_parser.h"
#include "recognition/stamp_former.h"
#include "recognition/vector_quantizer.h"
#include "recognition/viterbi_decoder.h"
#include "support/processing_object_checks.h"
#include "support/text.h"

namespace {

TEST(RecognitionProcessingObjects, ParametersStartAtTheirDefaults) {
    const DynamicTimeWarping dtw;
    const Clusterizer clusterizer;
    const PeripheralParser parser;
    const VectorQuantizer quantizer;
    const ViterbiDecoder viterbi;
    const StartValue cases[] = {
        {"DynamicTimeWarping::diagonalRate", dtw.diagonalRate, 1.0},
        {"DynamicTimeWarping::offsetR", dtw.offsetR, 10},
        {"DynamicTimeWarping::offsetS", dtw.offsetS, 10},
        {"DynamicTimeWarping::kStartU", dtw.kStartU, 2.0},
        {"DynamicTimeWarping::kStartL", dtw.kStartL, 0.5},
        {"DynamicTimeWarping::kFinishU", dtw.kFinishU, 0.5},
        {"DynamicTimeWarping::kFinishL", dtw.kFinishL, 0.5},
        {"DynamicTimeWarping::tiltT", dtw.tiltT, 3},
        {"DynamicTimeWarping::tiltF", dtw.tiltF, 3},
        {"DynamicTimeWarping::penalty", dtw.penalty, 0},
        {"DynamicTimeWarping::dtwType", dtw.dtwType, 1},
        {"DynamicTimeWarping::srcType", dtw.srcType, 1},
        {"DynamicTimeWarping::saveVideogram", dtw.saveVideogram, false},
        {"DynamicTimeWarping::refineHypChoose", dtw.refineHypChoose, 1},
        {"DynamicTimeWarping::refineMechanism", dtw.refineMechanism, 1},
        {"DynamicTimeWarping::refineAreaChoose", dtw.refineAreaChoose, 1},
        {"DynamicTimeWarping::refineThresholdDef", dtw.refineThresholdDef, 1},
        {"DynamicTimeWarping::refining", dtw.refining, false},
        {"Clusterizer::StartRadius", clusterizer.StartRadius, 15},
        {"Clusterizer::PrimaryCount", clusterizer.PrimaryCount, 100},
        {"Clusterizer::MinW", clusterizer.MinW, 10},
        {"Clusterizer::CenterIter", clusterizer.CenterIter, 10},
        {"Clusterizer::NeSigma", clusterizer.NeSigma, 10},
        {"PeripheralParser::OutIndex", parser.OutIndex, -1},
        {"PeripheralParser::OutUnderIndex", parser.OutUnderIndex, -1},
        {"PeripheralParser::CodeIndexList", parser.CodeIndexList, -1},
        {"PeripheralParser::CodeIndex", parser.CodeIndex, -1},
        {"VectorQuantizer::MatrixType", quantizer.MatrixType, 1},
        {"VectorQuantizer::ExpStrategy", quantizer.ExpStrategy, 1},
        {"ViterbiDecoder::Index", viterbi.Index, -1},
        {"ViterbiDecoder::SIndex", viterbi.SIndex, -1},
        {"ViterbiDecoder::FIndex", viterbi.FIndex, -1},
        {"ViterbiDecoder::BIndex", viterbi.BIndex, -1},
        {"ViterbiDecoder::PlIndex", viterbi.PlIndex, -1},
        {"ViterbiDecoder::HIndex", viterbi.HIndex, -1},
        {"ViterbiDecoder::ApslIndex", viterbi.ApslIndex, -1},
        {"ViterbiDecoder::GIndex", viterbi.GIndex, -1},
        {"ViterbiDecoder::Algorithm", viterbi.Algorithm, -1},
        {"ViterbiDecoder::Src", viterbi.Src, -1},
        {"ViterbiDecoder::Outs", viterbi.Outs, 1},
    };
    for (const StartValue& c : cases) EXPECT_EQ(c.actual, c.expected) << c.member;
}

TEST(RecognitionProcessingObjects, ProgressRecordsAreNamedAndFinished) {
    const DynamicTimeWarping dtw;
    const StampFormer stampFormer;
    const Clusterizer clusterizer;
    const PeripheralParser parser;
    const VectorQuantizer quantizer;
    const ViterbiDecoder viterbi;
    ExpectFreshProgress({
        {dtw.progress, "динамическое искажение времени", 2},
        {stampFormer.progress, "формирование эталонов", 2},
        {clusterizer.progress, "кластеризация ВП", 2},
        {parser.progress, "загрузка данных из файлов внешнего формата", 2},
        {quantizer.progress, "операции с кластеризованными АФП", 2},
        {viterbi.progress, "оценка вероятности порождения алгоритмом Витерби", 2},
    });
}

}  // namespace
