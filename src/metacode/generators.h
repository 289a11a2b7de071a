#pragma once

#include <memory>
#include <string>
#include <vector>

#include "metacode/sole_generator.h"

// The five built-in generators. Each writes its result as #-tagged entries
// and makes the pieces it needs of another generator through sub-tasks.

// A boolean expression: is a value in one of a list of ranges.
class SNW1IsIn : public SoleGenerator {
  public:
    SNW1IsIn() : SoleGenerator("SNW1IsIn", "содержится ли число в множестве") {}
    void Generate(MetaCodeGenerator& engine, Workspace& workspace, std::int32_t metaCode,
                  std::int32_t task) override;
};

// A loop over the elements of a container variable.
class SCW1Cycle : public SoleGenerator {
  public:
    SCW1Cycle() : SoleGenerator("SCW1Cycle", "цикл перебора STL контейнера") {}
    void Generate(MetaCodeGenerator& engine, Workspace& workspace, std::int32_t metaCode,
                  std::int32_t task) override;
};

// A conversion of one character, range by range of its code.
class SW1ConvertRegister : public SoleGenerator {
  public:
    SW1ConvertRegister()
        : SoleGenerator("SW1ConvertRegister", "преобразование регистра символ") {}
    void Generate(MetaCodeGenerator& engine, Workspace& workspace, std::int32_t metaCode,
                  std::int32_t task) override;
};

// A detector of a mask of characters and character sets in a string.
class SSW1Detector : public SoleGenerator {
  public:
    SSW1Detector() : SoleGenerator("SSW1Detector", "детектор по маске") {}
    void Generate(MetaCodeGenerator& engine, Workspace& workspace, std::int32_t metaCode,
                  std::int32_t task) override;
};

// A parser of nested entities of a text into a vector of tree nodes.
class SSW4TreeParser : public SoleGenerator {
  public:
    SSW4TreeParser() : SoleGenerator("SSW4TreeParser", "парсер деревьев в вектор") {}
    void Generate(MetaCodeGenerator& engine, Workspace& workspace, std::int32_t metaCode,
                  std::int32_t task) override;
};

std::vector<std::unique_ptr<SoleGenerator>> MakeBuiltInGenerators();

// A container declaration "name<first,second> variable;" split into its
// parts; a malformed one throws with the declaration appended.
struct ContainerDecl {
    std::string container;
    std::string first;
    std::string second;
    std::string variable;
};
ContainerDecl parseContainerDecl(const std::string& declaration);
