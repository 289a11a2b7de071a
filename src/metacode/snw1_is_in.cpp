#include "metacode/generator_run.h"
#include "metacode/generators.h"

std::vector<std::unique_ptr<SoleGenerator>> MakeBuiltInGenerators() {
    std::vector<std::unique_ptr<SoleGenerator>> made;
    made.push_back(std::make_unique<SNW1IsIn>());
    made.push_back(std::make_unique<SCW1Cycle>());
    made.push_back(std::make_unique<SW1ConvertRegister>());
    made.push_back(std::make_unique<SSW1Detector>());
    made.push_back(std::make_unique<SSW4TreeParser>());
    return made;
}

// Ranges in pairs (first, last), a last integer without partner ignored; the
// result lines are cleared only once the task has passed its checks.
void SNW1IsIn::Generate(MetaCodeGenerator& engine, Workspace& workspace, std::int32_t metaCode,
                        std::int32_t task) {
    GeneratorRun run(engine, workspace, *this, metaCode, task);
    const std::vector<std::int32_t> diap = run.Entry("diap").ints;
    const std::string value = run.FirstText("number");
    run.ClearResult();
    std::string expression;
    for (std::size_t i = 0; i + 1 < diap.size(); i += 2) {
        if (i > 0) expression += "||";
        expression += "((" + value + ">=" + std::to_string(diap[i]) + ")&&(" + value +
                      "<=" + std::to_string(diap[i + 1]) + "))";
    }
    run.Finish({"code#code", expression, "endcode"});
}
