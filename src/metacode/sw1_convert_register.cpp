#include "console/failure.h"
#include "metacode/generator_run.h"
#include "metacode/generators.h"
#include "metacode/meta_code_generator.h"

namespace {

// Checks that the ranges follow one another without gap or overlap.
void CheckRanges(const std::vector<std::int32_t>& diap) {
    for (std::size_t i = 0; i + 1 < diap.size(); i += 2) {
        const std::int64_t first = diap[i];
        if (diap[i + 1] < first)
            throw Failure("SW1ConvertRegister:в одном из диапазонов последнее меньше первого");
        if (i == 0) continue;
        const std::int64_t previousLast = diap[i - 1];
        if (first - 1 < previousLast) throw Failure("SW1ConvertRegister:диапазоны перекрываются");
        if (first - 1 > previousLast) throw Failure("SW1ConvertRegister:в диапазонах есть дыра");
    }
}

}  // namespace

// Mode 0 converts in place, mode 1 through a function, mode 2 through an
// inline function. The character is tested as the byte it holds, "(c&255)",
// so ranges above 127 convert whether char is signed or not; the tests form
// one else-if chain, so a converted character is not converted again.
void SW1ConvertRegister::Generate(MetaCodeGenerator& engine, Workspace& workspace,
                                  std::int32_t metaCode, std::int32_t task) {
    GeneratorRun run(engine, workspace, *this, metaCode, task);
    run.ClearResult();
    run.Require({"diap", "trans", "symbol", "state"});
    const std::vector<std::int32_t> diap = run.Entry("diap").ints;
    const std::vector<std::string> trans = run.Entry("trans").texts;
    const std::string symbol = run.FirstText("symbol");
    const std::int32_t state = run.FirstInt("state");
    if (state < 0 || state > 2)
        throw Failure("SW1ConvertRegister:не существует такого режима работы");
    CheckRanges(diap);
    const std::size_t ranges = diap.size() / 2;
    if (trans.size() != diap.size() + 1)
        throw Failure(
            "SW1ConvertRegister:количество преобразований не соответствует количеству "
            "диапазонов");

    std::vector<std::string> lines{run.HeaderComment()};
    std::string function;
    if (state != 0) {
        function = engine.MakeUniqueFunctionName(state == 1 ? "SW1convertRegister"
                                                            : "SW1convertRegisterIn");
        lines.push_back((state == 1 ? "void " : "inline void ") + function + "(char& " + symbol +
                        "){");
    }
    const std::string& formal = trans[0];
    for (std::size_t i = 0; i < ranges; ++i) {
        run.SubTask("SNW1IsIn",
                    {"diap#section",
                     std::to_string(diap[2 * i]) + "@" + std::to_string(diap[2 * i + 1]),
                     "endsection", "number#number (" + symbol + "&255)"},
                    "for_gen_" + name);
        std::string target = trans[2 * i + 1];
        std::string value = trans[2 * i + 2];
        replaceAll(target, formal, symbol);
        replaceAll(value, formal, symbol);
        lines.push_back((i == 0 ? "if (" : "else if (") + run.SubText("code") + ") " + target +
                        "=" + value + ";");
    }

    std::vector<std::string> result{"transform#code "};
    if (state == 0) {
        result.insert(result.end(), lines.begin(), lines.end());
        result.insert(result.end(), {"endcode", "function#code ", "", "endcode"});
    } else {
        lines.push_back("}");
        result.insert(result.end(), {function + "(" + symbol + ");", "endcode", "function#code "});
        result.insert(result.end(), lines.begin(), lines.end());
        result.push_back("endcode");
    }
    run.Finish(result);
}
