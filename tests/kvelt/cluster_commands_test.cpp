// The clustering commands from the console: their index checks, and the
// words of a recording of the spoken digits clustered by the library beside
// the program into a codebook that "state APS" shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dispatch/console_session.h"
#include "recognition/clusterizer.h"
#include "recognition/codebooks.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "support/text.h"

namespace {

using Lines = std::vector<std::string>;

class ClusterCommandsTest : public ConsoleSessionTest {
  protected:
    // The digits of the first voice (tests/data/digits) as list 0, cut into
    // words and turned into 20 bark-band features every 256 samples, as the
    // digit recognition test makes them; codebook list 0 with codebook 0.
    void Prepare() {
        Run("create speechlist digits");
        Run("create speechfile in speechlist 0 reference");
        Run("load speech " + std::string(TAMR_TEST_DATA) + "/digits/reference_voice.wav 0 0");
        Run("multiconvert speech 0 1 2");
        Run("multidiff speech 0 2");
        Run("multipseudoenergy speech 0 2 256 100");
        Run("multiestimate speech borders pseudoenergy 0 3 50 250 200");
        Run("create spectrum in speechfile 0 0 s");
        Run("compute spectrumex 0 0 0 0 2 8 160 1 1 5");
        Run("create feature in speechfile 0 0 f");
        Run("feature filterband 0 0 0 0 20 1 1");
        Run("create APSlist cb");
        Run("create APS in APSlist 0 a");
    }

    APS& Codebook() { return *bench.workspace.apsLists.at(0)->apses.at(0); }
};

TEST_F(ClusterCommandsTest, IndexChecksInTheirOrder) {
    Prepare();
    const APS before = Codebook();
    const struct {
        const char* line;
        const char* failure;
    } cases[] = {
        {"cluster nuclear normword 1 0 1", "неправильный индекс списка файлов"},
        {"cluster nuclear unnorm -1 0 0", "неправильный индекс списка файлов"},
        {"cluster nuclear normglobal 0 1 1", "неправильный индекс списка АФП"},
        {"cluster nuclear normword 0 0 1", "неправильный индекс АФП"},
        {"cluster nuclear unnorm 0 0 -1", "неправильный индекс АФП"},
    };
    for (const auto& c : cases) EXPECT_EQ(Fail(c.line), AsUtf8(c.failure)) << c.line;
    EXPECT_TRUE(Codebook() == before);
}

TEST_F(ClusterCommandsTest, ClustersTheWordsOfTheDigits) {
    Prepare();
    // The start values, typed in the order of the syntax.
    Run("set cluster nuclearparam 15 100 10 10 10");
    EXPECT_EQ(Run("cluster nuclear unnorm 0 0 0"), Lines{});

    const SpeechFile& file = *bench.workspace.speechFileLists.at(0)->files.at(0);
    const Feature& feature = *file.features.at(0);
    const APS& codebook = Codebook();
    const std::size_t K = codebook.clusters.size();
    ASSERT_GT(K, 0u);
    // Every frame of every word went to one cluster.
    float frames = 0.0f, weights = 0.0f;
    for (const auto& [first, last] : file.borders.at(0)->wordBorders)
        frames += static_cast<float>(last / feature.step - first / feature.step + 1);
    ASSERT_EQ(codebook.clusterMatrix.size(), K);
    for (std::size_t k = 0; k < K; ++k) {
        const Cluster& cluster = codebook.clusters[k];
        EXPECT_EQ(cluster.centre.size(), 20u);
        EXPECT_GE(cluster.firstValue, 10.0f);
        EXPECT_GT(cluster.secondValue, 0.0f);
        weights += cluster.firstValue;
        ASSERT_EQ(codebook.clusterMatrix[k].size(), K);
        EXPECT_EQ(codebook.clusterMatrix[k][k], 0.0f);
        for (std::size_t j = 0; j < k; ++j)
            EXPECT_EQ(codebook.clusterMatrix[k][j], codebook.clusterMatrix[j][k]);
    }
    EXPECT_EQ(weights, frames);

    const std::string algorithm =
        "Кластеризация методом ядерных весов (вариант Тарпы):\nначальный радиус кластеров 15"
        "\nминимальный вес кластера 10\nчисло первичных кластеров 100"
        "\nколичество итераций центрирования 10\nколичество соседей для определения сигмы 10\n" +
        feature.history + file.borders.at(0)->history;
    EXPECT_EQ(AsUtf8(codebook.algorithm), AsUtf8(algorithm));
    const Lines state = Run("state APS of APSlist 0 0");
    ASSERT_GT(state.size(), 9u);
    EXPECT_EQ(Lines(state.begin(), state.begin() + 2), AsUtf8(Lines{"объект АФП, имя - a", "загружен"}));
    EXPECT_EQ(Lines(state.begin() + 3, state.begin() + 9),
              AsUtf8(Lines{"алгоритм получения: Кластеризация методом ядерных весов (вариант Тарпы):",
                           "начальный радиус кластеров 15", "минимальный вес кластера 10",
                           "число первичных кластеров 100", "количество итераций центрирования 10",
                           "количество соседей для определения сигмы 10"}));
    const Lines tail(state.end() - 6, state.end() - 4);
    EXPECT_EQ(tail, AsUtf8(Lines{"количество кластеров: " + std::to_string(K),
                                 "диктор АФП -" + file.dictor}));
}

}  // namespace
