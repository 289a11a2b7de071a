#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "console/tagged_text.h"
#include "metacode/sole_generator.h"

// Names handed out for generated code; a name asked for again gets the
// counter appended (and the counter then grows), without a second look-up.
struct UniqueNameSet {
    std::set<std::string> names;
    std::int32_t counter = 0;

    std::string Make(const std::string& name);
};

// The code-generation engine: the registered generators and the state they
// share while they run, nested inside one another through console commands.
class MetaCodeGenerator {
  public:
    // Registers the five built-in generators.
    MetaCodeGenerator();
    ~MetaCodeGenerator();
    MetaCodeGenerator(const MetaCodeGenerator&) = delete;
    MetaCodeGenerator& operator=(const MetaCodeGenerator&) = delete;

    std::string MakeUniqueVariableName(const std::string& name) { return variableNames.Make(name); }
    std::string MakeUniqueFunctionName(const std::string& name) { return functionNames.Make(name); }
    std::string MakeUniqueTypeName(const std::string& name) { return typeNames.Make(name); }

    // One level per running generator, the innermost on top. A list, so a
    // run's own level stays where it is while nested runs push and pop.
    std::list<TaggedEntries> taskScopeStack;  // the parsed task of each run
    std::list<TaggedEntries> subResultStack;  // the parsed sub-task results of each run

    // By name, in byte order of the names.
    std::map<std::string, std::unique_ptr<SoleGenerator>> generators;

    // These only grow for the whole program run, so identifiers of code
    // generated at different times never clash.
    UniqueNameSet variableNames;
    UniqueNameSet functionNames;
    UniqueNameSet typeNames;
};

// The local date and time of now as "dd.mm.yyyy hh:mm:ss", for the comment at
// the head of generated code.
std::string generationTime();

// Replaces every occurrence of `pattern` (not empty) from left to right, each
// search starting after the previous replacement.
void replaceAll(std::string& text, const std::string& pattern, const std::string& replacement);
