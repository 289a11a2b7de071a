/*
 * Keeps what the engine shows so that tests can check it afterwards, and pairs it with an engine
 * in a fixture. The sink is declared before the engine, so it is built first and outlives it.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "recogniser/engine.h"

// Keeps what the engine shows, as the window would hold it.
class RecordingSink : public RecogniserSink {
  public:
    // Holds only the latest state text; messages and warnings pile up instead.
    void ShowState(const std::string& text) override { state = text; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowWordList(const std::vector<std::string>& words) override { wordList = words; }
    void ShowHypotheses(const std::vector<std::string>& lines) override { hypotheses = lines; }
    void ShowStatistics(const std::vector<std::string>& lines) override { statistics = lines; }
    void DrawDiagrams() override { ++diagrams; }
    void ShowWarning(const std::string& text) override { warnings.push_back(text); }

    // Empty when nothing was shown, so tests compare without checking first.
    std::string Message() const { return messages.empty() ? "" : messages.back(); }

    std::string state;
    std::vector<std::string> messages;
    std::vector<std::string> wordList;
    std::vector<std::string> hypotheses;
    std::vector<std::string> statistics;
    std::vector<std::string> warnings;
    // Tests take zero here to mean no word was found in what they fed.
    int diagrams = 0;
};

// The engine is large (its rings), so tests keep it on the heap.
struct EngineFixture {
    RecordingSink sink;
    std::unique_ptr<Engine> engine = std::make_unique<Engine>(sink);
};

inline std::string WordsFolder() { return std::string(TAMR_TEST_DATA) + "/recogniser/words"; }
