// The HTK model import: the region search and number readers, models in the
// text format HTK's tools write (single Gaussians, mixtures, shared "~s" and
// "~v" macros, several models in one file), every failure text, and hostile
// files, none of which may change the targets.

#include "recognition/peripheral_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "console/workspace.h"
#include "recognition/codebooks.h"
#include "recognition/fv_pattern.h"
#include "recognition/hmm.h"
#include "recognition/vector_quantizer.h"
#include "recognition/viterbi_decoder.h"
#include "support/failure_of.h"
#include "support/text.h"

namespace {

using Position = PeripheralParser::Position;

// ---- Fixtures in HTK's text MMF format ------------------------------------

struct Component {
    float weight = 1.0f;
    std::vector<float> mean;
    std::vector<float> variance;
};
using State = std::vector<Component>;

// As HTK's tools write numbers.
std::string Numbers(const std::vector<float>& values) {
    std::string text;
    char number[32];
    for (const float value : values) {
        std::snprintf(number, sizeof number, " %e", static_cast<double>(value));
        text += number;
    }
    return text + "\n";
}

// HTK's precomputed constant: D ln 2 pi plus the sum of the logarithms of
// the variances.
double Gconst(const std::vector<float>& variance) {
    double sum = static_cast<double>(variance.size()) * std::log(2.0 * std::numbers::pi);
    for (const float v : variance) sum += std::log(static_cast<double>(v));
    return sum;
}

std::string GconstText(const std::vector<float>& variance) {
    char number[32];
    std::snprintf(number, sizeof number, "<GCONST> %e\n", Gconst(variance));
    return number;
}

std::string MeanText(const std::vector<float>& mean) {
    return "<MEAN> " + std::to_string(mean.size()) + "\n" + Numbers(mean);
}

std::string VarianceText(const std::vector<float>& variance) {
    return "<VARIANCE> " + std::to_string(variance.size()) + "\n" + Numbers(variance);
}

// A state's output distribution; one component is written as HTK writes it,
// without "<NUMMIXES>" and "<MIXTURE>".
std::string StateInfo(const State& state) {
    if (state.size() == 1)
        return MeanText(state[0].mean) + VarianceText(state[0].variance) +
               GconstText(state[0].variance);
    std::string text = "<NUMMIXES> " + std::to_string(state.size()) + "\n";
    for (std::size_t k = 0; k < state.size(); ++k) {
        char weight[64];
        std::snprintf(weight, sizeof weight, "<MIXTURE> %zu %e\n", k + 1,
                      static_cast<double>(state[k].weight));
        text += weight + MeanText(state[k].mean) + VarianceText(state[k].variance) +
                GconstText(state[k].variance);
    }
    return text;
}

// A left-to-right matrix of n states: each emitting state stays with 0.6 and
// moves on with 0.4; the entry moves to the first emitting state.
FloatTable LeftToRight(std::size_t n) {
    FloatTable a(n, std::vector<float>(n, 0.0f));
    a[0][1] = 1.0f;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        a[i][i] = 0.6f;
        a[i][i + 1] = 0.4f;
    }
    return a;
}

std::string TransitionsText(const FloatTable& a) {
    std::string text = "<TRANSP> " + std::to_string(a.size()) + "\n";
    for (const auto& row : a) text += Numbers(row);
    return text;
}

std::string Options(std::size_t d) {
    return "~o\n<STREAMINFO> 1 " + std::to_string(d) + "\n<VECSIZE> " + std::to_string(d) +
           "<NULLD><USER><DIAGC>\n";
}

// A "~h" model whose states are given as their written text.
std::string ModelText(const std::string& name, const std::vector<std::string>& states,
                      const FloatTable& a) {
    std::string text =
        "~h \"" + name + "\"\n<BEGINHMM>\n<NUMSTATES> " + std::to_string(states.size() + 2) + "\n";
    for (std::size_t i = 0; i < states.size(); ++i)
        text += "<STATE> " + std::to_string(i + 2) + "\n" + states[i];
    return text + TransitionsText(a) + "<ENDHMM>\n";
}

std::string ModelText(const std::string& name, const std::vector<State>& states) {
    std::vector<std::string> written;
    for (const State& state : states) written.push_back(StateInfo(state));
    return ModelText(name, written, LeftToRight(states.size() + 2));
}

// ---- Checking what an import made ------------------------------------------

FloatTable Diagonal(const std::vector<float>& values) {
    FloatTable table(values.size(), std::vector<float>(values.size(), 0.0f));
    for (std::size_t i = 0; i < values.size(); ++i) table[i][i] = values[i];
    return table;
}

std::string StatesLine(const HMM& model) {
    std::vector<std::string> lines;
    model.Info(lines);
    return lines.at(4);
}

void ExpectMixture(const std::vector<Gaussian>& mixture, const State& state) {
    ASSERT_EQ(mixture.size(), state.size());
    for (std::size_t k = 0; k < state.size(); ++k) {
        EXPECT_FLOAT_EQ(mixture[k].weight, state[k].weight) << k;
        EXPECT_EQ(mixture[k].centre, state[k].mean) << k;
        EXPECT_EQ(mixture[k].covariance, Diagonal(state[k].variance)) << k;
    }
}

void Import(const std::string& text, HMM& model, GaussMix& codebook) {
    PeripheralParser::ParseHTK(text, model, codebook);
}

// A word model and a codebook that hold something an import must not touch.
struct Targets {
    Targets() {
        model.name = "прежняя";
        model.algorithm = "своя";
        model.states = {-1, 0, -1};
        model.transitions = {{0, 1, 0}, {0, 0.5f, 0.5f}, {0, 0, 0}};
        codebook.name = "книга";
        codebook.algorithm = "кластеризация";
        codebook.speakers = {"диктор"};
        codebook.mixtures = {{Gaussian{{5.0f, 5.0f}, Diagonal({2.0f, 2.0f}), 1.0f}}};
    }
    // Whether both are as the constructor made them.
    bool Unchanged() const {
        const Targets fresh;
        return model.name == fresh.model.name && model.algorithm == fresh.model.algorithm &&
               model.states == fresh.model.states && model.transitions == fresh.model.transitions &&
               codebook == fresh.codebook;
    }
    HMM model;
    GaussMix codebook;
};

// ---- Region search, tokens and numbers -------------------------------------

TEST(PeripheralParserText, RegionSearch) {
    const struct {
        const char* text;
        const char* opening;
        const char* closing;
        Position position;
        Position wantFirst;
        Position wantLast;
    } cases[] = {
        {"x<A> 12<B>", "<A>", "<", 0, 4, 6},
        // The character at the position is never examined.
        {"<A> 1<", "<A>", "<", 0, 0, -1},
        {"<A> 1<", "<A>", "<", -1, 3, 4},
        // A partial match that fails restarts only at the next character.
        {"x<<A> 1<", "<A>", "<", 0, 0, -1},
        // An empty region; a region without its closing leaves the position
        // after the opening.
        {"x<A><", "<A>", "<", 0, 4, 3},
        {"x<A> 1", "<A>", "<", 0, 4, -1},
        {"x\"a b\"", "\"", "\"", 0, 2, 4},
    };
    for (const auto& c : cases) {
        const std::string text = c.text;
        Position first = c.position;
        Position last = static_cast<Position>(text.size()) - 1;
        PeripheralParser::FindRegion(text, c.opening, c.closing, first, last);
        EXPECT_EQ(first, c.wantFirst) << c.text;
        EXPECT_EQ(last, c.wantLast) << c.text;
    }
    // The search stops at the limit.
    Position first = 0;
    Position last = 6;
    PeripheralParser::FindRegion("x<A> 12<B>", "<A>", "<", first, last);
    EXPECT_EQ(last, -1);
    last = 10;
    EXPECT_EQ(
        FailureOf([&] { PeripheralParser::FindRegion("x<A> 12<B>", "<A>", "<", first, last); }),
        "PeripheralParser: ошибка парсера");
}

TEST(PeripheralParserText, TokensAndNumbers) {
    std::vector<std::string> tokens{"old"};
    const std::string text = " a\tb\r\nc  d";
    PeripheralParser::SplitTokens(text, 0, 7, tokens);
    EXPECT_EQ(tokens, (std::vector<std::string>{"a\tb", "c"}));
    PeripheralParser::SplitTokens(text, 5, 4, tokens);
    EXPECT_TRUE(tokens.empty());
    EXPECT_EQ(FailureOf([&] { PeripheralParser::SplitTokens(text, 0, 10, tokens); }),
              "PeripheralParser: ошибка парсера");

    std::vector<std::int32_t> integers{7};
    const std::string ints = "0 4.1 -1.2e+02 +12 -2147483648";
    PeripheralParser::ParseInts(ints, 0, static_cast<Position>(ints.size()) - 1, integers);
    EXPECT_EQ(integers, (std::vector<std::int32_t>{7, 0, 4, -1, 12, -2147483647 - 1}));
    for (const char* bad : {"00", "0.5", "x", "2147483648", "99999999999", "\t4"}) {
        const std::string token = bad;
        EXPECT_EQ(FailureOf([&] {
                      PeripheralParser::ParseInts(token, 0, static_cast<Position>(token.size()) - 1,
                                                  integers);
                  }),
                  "PeripheralParser: ошибка парсера, невозможно преобразовать в целое число")
            << bad;
    }

    std::vector<float> floats;
    const std::string reals = "0 1.5 -2e1 +3 x .5 7. 1e 2.5e-1x nan inf +-1 1e999";
    PeripheralParser::ParseFloats(reals, 0, static_cast<Position>(reals.size()) - 1, floats);
    EXPECT_EQ(floats, (std::vector<float>{0, 1.5f, -20, 3, 0, 0.5f, 7, 1, 0.25f, 0, 0, 0, 0}));
}

// ---- Models -----------------------------------------------------------------

// The small model: three states, one emitting state of one component
// written with "<NUMMIXES>" and "<MIXTURE>", a gconst of 4.1.
const char* const kSmallModel =
    "~o <VECSIZE> 2 <USER>\n"
    "~h \"seven\"\n<BEGINHMM>\n<NUMSTATES> 3\n<STATE> 2\n<NUMMIXES> 1\n<MIXTURE> 1 1.0\n"
    "<MEAN> 2\n 0.0 1.0\n<VARIANCE> 2\n 1.0 2.0\n<GCONST> 4.1\n"
    "<TRANSP> 3\n 0.0 1.0 0.0\n 0.0 0.7 0.3\n 0.0 0.0 0.0\n<ENDHMM>\n";

TEST(PeripheralParserModels, SmallModelImportedTwiceAppendsItsMixtureAgain) {
    HMM model;
    model.algorithm = "прежний";
    GaussMix codebook;
    Import(kSmallModel, model, codebook);
    EXPECT_EQ(model.name, "seven");
    EXPECT_EQ(model.algorithm, "");
    EXPECT_EQ(StatesLine(model), std::string("состояния: -1.0.-1."));
    EXPECT_EQ(model.transitions, (FloatTable{{0, 1, 0}, {0, 0.7f, 0.3f}, {0, 0, 0}}));
    ASSERT_EQ(codebook.mixtures.size(), 1u);
    ExpectMixture(codebook.mixtures[0], {{1.0f, {0, 1}, {1, 2}}});

    // The second import of the same file gathers its mixture beside the first.
    Import(kSmallModel, model, codebook);
    EXPECT_EQ(model.states, (std::vector<std::int32_t>{-1, 1, -1}));
    ASSERT_EQ(codebook.mixtures.size(), 2u);
    EXPECT_EQ(codebook.mixtures[1], codebook.mixtures[0]);

    // Without "~h" the model is named by the first quoted text after the
    // vector size.
    std::string bare = kSmallModel;
    bare.replace(bare.find("~h "), 3, "");
    Import("\"before\"" + bare, model, codebook);
    EXPECT_EQ(model.name, "seven");

    // A file may begin with its "~h" and give the vector size inside the
    // model, after the name and before a quoted text of the next model.
    std::string inside = kSmallModel;
    inside.erase(0, inside.find("~h "));
    inside.insert(inside.find("<NUMSTATES>"), "<VECSIZE> 2 <USER>\n");
    Import(inside + "~h \"eight\"\n", model, codebook);
    EXPECT_EQ(model.name, "seven");
    EXPECT_EQ(model.states, (std::vector<std::int32_t>{-1, 3, -1}));
}

TEST(PeripheralParserModels, SingleGaussianStatesAsHtkWritesThem) {
    const std::vector<State> states = {{{1.0f, {0.5f, -1.0f, 2.0f}, {0.5f, 1.0f, 3.0f}}},
                                       {{1.0f, {1.5f, 0.0f, -2.0f}, {2.0f, 0.25f, 1.0f}}},
                                       {{1.0f, {-0.5f, 4.0f, 1.0f}, {1.5f, 1.0f, 0.125f}}}};
    Targets targets;
    Import(Options(3) + ModelText("один", states), targets.model, targets.codebook);
    EXPECT_EQ(targets.model.name, std::string("один"));
    // The codebook's own mixture stays first; the model names the new ones.
    EXPECT_EQ(StatesLine(targets.model), std::string("состояния: -1.1.2.3.-1."));
    EXPECT_EQ(targets.model.transitions, LeftToRight(5));
    ASSERT_EQ(targets.codebook.mixtures.size(), 4u);
    EXPECT_EQ(targets.codebook.name, std::string("книга"));
    EXPECT_EQ(targets.codebook.speakers, std::vector<std::string>{std::string("диктор")});
    VectorQuantizer quantizer;
    for (std::size_t i = 0; i < states.size(); ++i) {
        ExpectMixture(targets.codebook.mixtures[i + 1], states[i]);
        // At its mean a one-component state scores -GCONST / 2.
        EXPECT_NEAR(quantizer.LogLikelihood(targets.codebook, static_cast<std::int32_t>(i + 1),
                                            states[i][0].mean),
                    -0.5 * Gconst(states[i][0].variance), 1e-5)
            << i;
    }
    // The decoder scores the model: three frames at the three means take the
    // only path, in by 1 and on and out by 0.4 each.
    const FloatTable frames = {states[0][0].mean, states[1][0].mean, states[2][0].mean};
    double expected = 3 * std::log(0.4);
    for (const State& state : states) expected -= 0.5 * Gconst(state[0].variance);
    EXPECT_NEAR(ViterbiDecoder().Score(quantizer, frames, 0, 2, targets.model, targets.codebook),
                expected, 1e-4);
}

TEST(PeripheralParserModels, MultiMixtureStates) {
    const std::vector<State> states = {
        {{0.6f, {0.0f, 1.0f}, {1.0f, 2.0f}}, {0.4f, {3.0f, -1.0f}, {0.5f, 0.5f}}},
        {{0.2f, {1.0f, 1.0f}, {1.0f, 1.0f}},
         {0.3f, {2.0f, 2.0f}, {2.0f, 2.0f}},
         {0.5f, {-2.0f, 0.5f}, {0.25f, 4.0f}}}};
    HMM model;
    GaussMix codebook;
    Import(Options(2) + ModelText("mix", states), model, codebook);
    EXPECT_EQ(StatesLine(model), std::string("состояния: -1.0.1.-1."));
    EXPECT_EQ(model.transitions, LeftToRight(4));
    ASSERT_EQ(codebook.mixtures.size(), 2u);
    ExpectMixture(codebook.mixtures[0], states[0]);
    ExpectMixture(codebook.mixtures[1], states[1]);
}

// A file as HHEd writes it after tying: global options, a shared variance
// and a shared state, then two models; the first model is read, by its own
// name, with the macros it uses.
TEST(PeripheralParserModels, SharedMacrosAndSeveralModels) {
    const std::vector<float> shared = {0.5f, 2.0f};
    const State sharedState = {{0.7f, {1.0f, 2.0f}, shared}, {0.3f, {-1.0f, 0.0f}, {1.0f, 1.0f}}};
    const std::string sharedStateText =
        "<NUMMIXES> 2\n<MIXTURE> 1 7.000000e-01\n" + MeanText({1.0f, 2.0f}) + "~v \"var\"\n" +
        GconstText(shared) + "<MIXTURE> 2 3.000000e-01\n" + MeanText({-1.0f, 0.0f}) +
        VarianceText({1.0f, 1.0f}) + GconstText({1.0f, 1.0f});
    const std::string ownState = MeanText({4.0f, 4.0f}) + "~v \"var\"\n" + GconstText(shared);
    const std::string text =
        Options(2) + "~v \"var\"\n" + VarianceText(shared) + "~s \"shared\"\n" + sharedStateText +
        ModelText("first", {"~s \"shared\"\n", ownState, "~s \"shared\"\n"}, LeftToRight(5)) +
        ModelText("second", {{{1.0f, {9.0f, 9.0f}, {9.0f, 9.0f}}}});

    HMM model;
    GaussMix codebook;
    Import(text, model, codebook);
    EXPECT_EQ(model.name, "first");
    EXPECT_EQ(StatesLine(model), std::string("состояния: -1.0.1.2.-1."));
    EXPECT_EQ(model.transitions, LeftToRight(5));
    ASSERT_EQ(codebook.mixtures.size(), 3u);
    ExpectMixture(codebook.mixtures[0], sharedState);
    ExpectMixture(codebook.mixtures[1], {{1.0f, {4.0f, 4.0f}, shared}});
    ExpectMixture(codebook.mixtures[2], sharedState);
    EXPECT_NEAR(VectorQuantizer().LogLikelihood(codebook, 1, {4.0f, 4.0f}), -0.5 * Gconst(shared),
                1e-5);
}

// ---- Failures ---------------------------------------------------------------

// The small model with one piece replaced.
std::string Small(const std::string& piece, const std::string& replacement) {
    std::string text = kSmallModel;
    const std::size_t at = text.find(piece);
    EXPECT_NE(at, std::string::npos) << piece;
    return text.replace(at, piece.size(), replacement);
}

TEST(PeripheralParserModels, FailuresChangeNothing) {
    const struct {
        std::string text;
        const char* failure;  // the first line
    } cases[] = {
        {std::string(kSmallModel).substr(3), "PeripheralParser: не найдено размерность ВП в файле"},
        {Small("<VECSIZE>", "<VECSIZ>"), "PeripheralParser: не найдено размерность ВП в файле"},
        {Small("<VECSIZE> 2", "<VECSIZE> 2 3"),
         "PeripheralParser: какое-то малопонятная размерность модели слова"},
        {Small("<VECSIZE> 2", "<VECSIZE> 0"),
         "PeripheralParser: какое-то малопонятная размерность модели слова"},
        {Small("<VECSIZE> 2", "<VECSIZE> 10001"),
         "PeripheralParser: какое-то малопонятная размерность модели слова"},
        {Small("<VECSIZE> 2", "<VECSIZE> 00"),
         "PeripheralParser: ошибка парсера, невозможно преобразовать в целое число"},
        {Small("~h \"seven\"", "~h seven"), "PeripheralParser: не найдено написание слова в файле"},
        {Small("\"seven\"", "\"sev en\""), "PeripheralParser: найдено несколько написаний слова"},
        {Small("\"seven\"", "\"\""), "PeripheralParser: найдено несколько написаний слова"},
        {Small("<NUMSTATES>", "<NUMSTATE>"),
         "PeripheralParser: не найдено количество состояний модели в файле"},
        {Small("<NUMSTATES> 3", "<NUMSTATES> 3 3"),
         "PeripheralParser: какое-то малопонятное количество состояний модели слова"},
        {Small("<NUMSTATES> 3", "<NUMSTATES> 1"),
         "PeripheralParser: какое-то малопонятное количество состояний модели слова"},
        {Small("<NUMSTATES> 3", "<NUMSTATES> 1001"),
         "PeripheralParser: какое-то малопонятное количество состояний модели слова"},
        // A state that is not there.
        {Small("<NUMSTATES> 3", "<NUMSTATES> 4"),
         "PeripheralParser: не найдено количество смесей в одном из состояний"},
        {Small("<NUMMIXES> 1", "<NUMMIXES> 1 1"),
         "PeripheralParser: какое-то малопонятное количество смесей для одного из состояний"},
        {Small("<NUMMIXES> 1", "<NUMMIXES> -1"),
         "PeripheralParser: какое-то малопонятное количество смесей для одного из состояний"},
        // A second component that is not there.
        {Small("<NUMMIXES> 1", "<NUMMIXES> 2"), "PeripheralParser: не найден вес одной из смесей"},
        {Small("<NUMMIXES> 1\n<MIXTURE> 1 1.0", "<NUMMIXES> 2\n"),
         "PeripheralParser: не найден вес одной из смесей"},
        {Small("<MIXTURE> 1 1.0", "<MIXTURE> 1.0"), "PeripheralParser: непонятно, где вес смеси"},
        {Small("<MEAN> 2\n", "<MEA> 2\n"), "PeripheralParser: не найден центр смеси"},
        {Small("<MEAN> 2\n 0.0", "<MEAN>\n 0.0"), "PeripheralParser: непонятно, где вес смеси"},
        {Small("<MEAN> 2\n 0.0", "<MEAN> 3\n 0.0"), "PeripheralParser: непонятно, где вес смеси"},
        {Small("<VARIANCE>", "<VARIANC>"), "PeripheralParser: не найдено СКО смеси"},
        {Small("<VARIANCE> 2\n 1.0", "<VARIANCE> 2\n 1.0 1.0"),
         "PeripheralParser: непонятно, где СКО смеси"},
        {Small("<VARIANCE> 2\n", "<VARIANCE> 1\n"), "PeripheralParser: непонятно, где СКО смеси"},
        {Small("<GCONST>", "<GCONS>"),
         "PeripheralParser: не найдено предвычисленная константа в  одном из состояний"},
        {Small("<GCONST> 4.1", "<GCONST> 4.1 4.1"),
         "PeripheralParser: какое-то малопонятное количество констант для одного из состояний"},
        {Small("<TRANSP>", "<TRANS>"), "PeripheralParser: не найдена матрица переходов"},
        {Small(" 0.0 0.0 0.0\n<ENDHMM>", " 0.0 0.0\n<ENDHMM>"),
         "PeripheralParser: непонятно, где матрица переходов"},
        {Small("<TRANSP> 3", "<TRANSP> 4"), "PeripheralParser: непонятно, где матрица переходов"},
        // Macros used without a definition.
        {Small("<MEAN> 2\n 0.0 1.0\n<VARIANCE> 2\n 1.0 2.0\n", "<MEAN> 2\n 0.0 1.0\n~v \"v\"\n"),
         "PeripheralParser: не найдено СКО смеси"},
        {Small("<NUMMIXES>", "~s \"s\"\n<NUMMIXES>"),
         "PeripheralParser: не найдено количество смесей в одном из состояний"},
    };
    for (const auto& c : cases) {
        Targets targets;
        const std::string failure =
            FailureOf([&] { Import(c.text, targets.model, targets.codebook); });
        EXPECT_EQ(failure.substr(0, failure.find('\n')), c.failure) << c.text;
        EXPECT_TRUE(targets.Unchanged()) << c.text;
    }
    // A gconst is read as a real, whatever its form.
    for (const char* gconst : {"0.5", "1.063e+02", "7"}) {
        HMM model;
        GaussMix codebook;
        Import(Small("<GCONST> 4.1", std::string("<GCONST> ") + gconst), model, codebook);
        EXPECT_EQ(codebook.mixtures.size(), 1u) << gconst;
    }
}

// A file cut short is refused with the text of the first part it lacks; a
// model whose "<ENDHMM>" is cut lacks its end.
TEST(PeripheralParserModels, ACutFileNamesWhatItLacks) {
    const std::string model = kSmallModel;
    const struct {
        const char* cutAfter;  // the cut file ends with this piece of the model
        const char* failure;   // the first line, or nothing when the model is read
    } cases[] = {
        {"<MEAN> 2\n 0.0 1.0\n", "PeripheralParser: не найдено СКО смеси"},
        {"<GCONST> 4.1\n", "PeripheralParser: не найдена матрица переходов"},
        {"<TRANS", "PeripheralParser: не найдена матрица переходов"},
        {" 0.0 0.7 0.3\n", "PeripheralParser: непонятно, где матрица переходов"},
        {" 0.0 0.0 0.0\n", "PeripheralParser: не найден конец модели <ENDHMM>"},
        {" 0.0 0.0 0.0\n<", "PeripheralParser: не найден конец модели <ENDHMM>"},
        {"<E", "PeripheralParser: не найден конец модели <ENDHMM>"},
        {"<END", "PeripheralParser: не найден конец модели <ENDHMM>"},
        {"<ENDHMM", "PeripheralParser: не найден конец модели <ENDHMM>"},
        {"<ENDHMM>", ""},
    };
    for (const auto& c : cases) {
        const std::size_t at = model.find(c.cutAfter);
        ASSERT_NE(at, std::string::npos) << c.cutAfter;
        const std::string cut = model.substr(0, at + std::string(c.cutAfter).size());
        Targets targets;
        const std::string failure =
            FailureText([&] { Import(cut, targets.model, targets.codebook); });
        EXPECT_EQ(failure.substr(0, failure.find('\n')), AsUtf8(c.failure)) << cut;
        EXPECT_EQ(targets.Unchanged(), !failure.empty()) << cut;
    }
}

// Every truncation of a file HTK's tools could write, and counts and sizes
// no file could back, are refused with the parser's texts and change nothing.
TEST(PeripheralParserModels, HostileFilesAreRefusedCleanly) {
    const auto refused = [](const std::string& text) {
        Targets targets;
        const std::string failure =
            FailureOf([&] { Import(text, targets.model, targets.codebook); });
        const bool refused = failure.rfind("PeripheralParser: ", 0) == 0;
        if (refused) {
            EXPECT_TRUE(targets.Unchanged()) << text.substr(0, 80);
        }
        return refused;
    };
    const std::string good =
        Options(2) + "~v \"var\"\n" + VarianceText({1.0f, 2.0f}) + "~s \"s\"\n" +
        StateInfo({{0.5f, {1, 2}, {1, 2}}, {0.5f, {3, 4}, {1, 1}}}) +
        ModelText("w", {"~s \"s\"\n", MeanText({0, 0}) + "~v \"var\"\n" + GconstText({1, 2})},
                  LeftToRight(4));
    // Only the truncations that keep the whole "<ENDHMM>" read.
    const std::size_t whole = good.rfind("<ENDHMM>") + std::string("<ENDHMM>").size();
    for (std::size_t length = 0; length < good.size(); ++length)
        EXPECT_EQ(refused(good.substr(0, length)), length < whole) << length;

    std::vector<std::string> texts;
    for (const char* huge : {"2147483647", "-2147483648", "999999999999", "-3"}) {
        const std::string value = std::string(" ") + huge;
        texts.push_back(Small("<VECSIZE> 2", "<VECSIZE>" + value));
        texts.push_back(Small("<NUMSTATES> 3", "<NUMSTATES>" + value));
        texts.push_back(Small("<NUMMIXES> 1", "<NUMMIXES>" + value));
        texts.push_back(Small("<MEAN> 2", "<MEAN>" + value));
        texts.push_back(Small("<VARIANCE> 2", "<VARIANCE>" + value));
        texts.push_back(Small("<TRANSP> 3", "<TRANSP>" + value));
    }
    // Two states of the largest vector size would need two full covariance
    // matrices of 10^8 cells; the import refuses before making any.
    const State big = {{1.0f, std::vector<float>(10000, 0.0f), std::vector<float>(10000, 1.0f)}};
    Targets targets;
    const std::string failure = FailureOf([&] {
        Import(Options(10000) + ModelText("big", {big, big}), targets.model, targets.codebook);
    });
    EXPECT_EQ(failure.substr(0, failure.find('\n')), "PeripheralParser: непонятно, где СКО смеси");
    EXPECT_TRUE(targets.Unchanged());
    // Marks and tags without end.
    texts.push_back("x<VECSIZE> 2 \"a\" <NUMSTATES> 3 <STATE> 2 ~s \"s\" " +
                    std::string(50000, '~') + "~v \"");
    texts.push_back("x<VECSIZE> 2 \"a\" <NUMSTATES> 3 <STATE> 2 " + std::string(50000, '<'));
    for (const std::string& text : texts) EXPECT_TRUE(refused(text)) << text.substr(0, 80);
}

// ---- The file ---------------------------------------------------------------

class PeripheralParserFile : public ::testing::Test {
  protected:
    PeripheralParserFile() {
        workspace.patternLists.push_back(MakeOwned<FVPatternList>());
        workspace.patternLists[0]->models.push_back(std::make_unique<HMM>());
        workspace.apsLists.push_back(MakeOwned<APSList>());
        workspace.apsLists[0]->gaussMixes.push_back(std::make_unique<GaussMix>());
        parser.OutIndex = 0;
        parser.OutUnderIndex = 0;
        parser.CodeIndexList = 0;
        parser.CodeIndex = 0;
        WriteBytes(path, std::vector<std::uint8_t>(kSmallModel,
                                                   kSmallModel + std::string(kSmallModel).size()));
    }
    HMM& Model() { return *workspace.patternLists[0]->models[0]; }
    GaussMix& Codebook() { return *workspace.apsLists[0]->gaussMixes[0]; }
    std::string Fail(const std::string& file, std::int32_t profile = 1) {
        return FailureOf([&] { parser.ParseHTKFile(workspace, file, profile); });
    }

    TempDir dir;
    const std::string path = dir / "model.mmf";
    Workspace workspace;
    PeripheralParser parser;
};

TEST_F(PeripheralParserFile, ReadsIntoTheTargets) {
    parser.ParseHTKFile(workspace, path, 1);
    EXPECT_EQ(Model().name, "seven");
    EXPECT_EQ(Model().states, (std::vector<std::int32_t>{-1, 0, -1}));
    EXPECT_EQ(Codebook().mixtures.size(), 1u);

    // A zero byte ends the text: here before the model's "<ENDHMM>".
    std::string text = kSmallModel;
    text[text.find("<ENDHMM>")] = '\0';
    WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
    EXPECT_EQ(Fail(path), "PeripheralParser: не найден конец модели <ENDHMM>");
    EXPECT_EQ(Codebook().mixtures.size(), 1u);
}

TEST_F(PeripheralParserFile, FileAndTargetFailuresInTheirOrder) {
    const std::string missing = "unable to open " + dir / "none.mmf" + "\nнет такого файла";
    EXPECT_EQ(Fail(dir / "none.mmf"), missing);
    EXPECT_EQ(Fail(dir.Path()), "unable to open " + dir.Path() + "\n" + dir.Path() +
                                    ": это не обычный файл (папка, канал или устройство)");
    // The file is read before anything else is tested.
    parser.OutIndex = 1;
    EXPECT_EQ(Fail(dir / "none.mmf"), missing);
    EXPECT_EQ(Fail(path, 2), "PeripheralParser: неверный профиль источника");
    const struct {
        std::int32_t PeripheralParser::*target;
        std::int32_t bad;
        const char* failure;
    } cases[] = {
        {&PeripheralParser::OutIndex, 1, "PeripheralParser: невенрный индекс объекта приемника"},
        {&PeripheralParser::OutIndex, -1, "PeripheralParser: невенрный индекс объекта приемника"},
        {&PeripheralParser::OutUnderIndex, 1,
         "PeripheralParser: невенрный индекс подобъекта приемника"},
        {&PeripheralParser::CodeIndexList, 1,
         "PeripheralParser: невенрный индекс списка кодовых книг"},
        {&PeripheralParser::CodeIndex, 1,
         "PeripheralParser: невенрный индекс подобъекта кодовой книги"},
    };
    for (const auto& c : cases) {
        parser.OutIndex = parser.OutUnderIndex = parser.CodeIndexList = parser.CodeIndex = 0;
        parser.*c.target = c.bad;
        EXPECT_EQ(Fail(path), c.failure) << c.bad;
    }
    // Every target is tested before the file's model is read.
    std::string broken = kSmallModel;
    WriteBytes(path, std::vector<std::uint8_t>(broken.begin(), broken.begin() + 20));
    EXPECT_EQ(Fail(path), "PeripheralParser: невенрный индекс подобъекта кодовой книги");
    EXPECT_EQ(Model().states.size(), 0u);
    EXPECT_TRUE(Codebook().mixtures.empty());
}

}  // namespace
