#include "metacode/meta_code_generator.h"

#include <cstdio>
#include <ctime>

#include "metacode/generators.h"

std::string UniqueNameSet::Make(const std::string& name) {
    std::string made = name;
    if (names.count(made) != 0) made += std::to_string(counter++);
    names.insert(made);
    return made;
}

MetaCodeGenerator::MetaCodeGenerator() {
    for (std::unique_ptr<SoleGenerator>& generator : MakeBuiltInGenerators()) {
        const std::string name = generator->name;
        generators[name] = std::move(generator);
    }
}

MetaCodeGenerator::~MetaCodeGenerator() = default;

std::string generationTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[80];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", local.tm_mday,
                  local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min,
                  local.tm_sec);
    return text;
}

void replaceAll(std::string& text, const std::string& pattern, const std::string& replacement) {
    if (pattern.empty()) return;
    for (std::size_t at = text.find(pattern); at != std::string::npos;
         at = text.find(pattern, at + replacement.size())) {
        text.replace(at, pattern.size(), replacement);
    }
}
