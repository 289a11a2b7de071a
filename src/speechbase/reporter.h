#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "speechbase/experiment_records.h"

class Report;
class SpeechFileList;
class Workspace;

// Gathers the statistics of an experiment that compares a list of
// realisations with a list of patterns, for the report writer. Every
// collector sets its output before anything reads it.
class Reporter {
  public:
    // Gathers the statistics of `realisations` (whose report `report` is)
    // against `patterns` and has WriteReport replace the report's items by
    // those of experiment type `type` (1 to 7). The report's rendered lines
    // stay. A type outside 1 to 7 throws once the statistics are gathered
    // and the items emptied.
    void ReportExperiment(Workspace& workspace, Report& report, const SpeechFileList& realisations,
                          const SpeechFileList& patterns, std::int32_t type,
                          const std::string& name);
    // Replaces the report's items by the header, the summary lines and the
    // tables that the field codes select, from the statistics gathered.
    void WriteReport(const Workspace& workspace, Report& report, std::set<std::int32_t> codes,
                     std::int32_t type) const;

    std::string reportName;
    std::int32_t uniqueWordCount = 0;
    std::int32_t sampleDurationMs = 0;
    std::int32_t patternDurationMs = 0;
    std::int32_t detectedWordsDurationMs = 0;
    std::int32_t sampleFileCount = 0;
    std::int32_t patternFileCount = 0;
    std::int32_t detectedWordCount = 0;
    std::string borderAlgorithm;
    std::map<std::string, SFInfo> sampleFiles;   // by attached path
    std::map<std::string, SFInfo> patternFiles;  // by attached path
    std::map<std::string, APSInfo> codebooks;    // by codebook name
    std::map<std::string, WRecInfo> allHypotheses;
    std::map<std::string, WRecInfo> wrongHypotheses;
    std::vector<std::string> sampleSpeakers;
    std::vector<std::string> patternSpeakers;
    std::int32_t hypothesisWordCount = 0;
    std::int32_t correctAtRank1 = 0;
    float correctRatio = 0.0f;
    std::int32_t correctAtRank2 = 0;
    std::int32_t correctAtRank3 = 0;
    std::int32_t correctAtRank4 = 0;
    std::int32_t correctAtRank5 = 0;
    std::vector<std::string> hypothesisAlgorithms;
};
