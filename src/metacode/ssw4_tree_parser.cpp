#include <map>
#include <set>

#include "console/failure.h"
#include "metacode/generator_run.h"
#include "metacode/generators.h"
#include "metacode/meta_code_generator.h"

namespace {

void Append(std::vector<std::string>& lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
}

}  // namespace

// Mode 0 generates the body of a loop over the text that the user writes,
// mode 1 the loop too. Text outside every node belongs to no node, so the
// generated code touches the innermost open node only when there is one.
void SSW4TreeParser::Generate(MetaCodeGenerator& engine, Workspace& workspace,
                              std::int32_t metaCode, std::int32_t task) {
    GeneratorRun run(engine, workspace, *this, metaCode, task);
    run.ClearResult();
    run.Require({"entity", "word", "state"});
    const std::vector<std::string> entities = run.Entry("entity").texts;
    if (entities.empty()) throw Failure("SSW4TreeParser: нет сущностей для разбора");
    std::map<std::string, std::size_t> ids;
    for (std::size_t i = 0; i < entities.size(); ++i) ids[entities[i]] = i;
    const TaggedEntries& taskEntries = run.Task();
    std::set<std::string> sectionKeys;
    for (const std::string& entity : entities) {
        const auto denied = taskEntries.find(entity + "_incorrect");
        if (denied != taskEntries.end())
            for (const std::string& name : denied->second.texts)
                if (name != "-1" && ids.count(name) == 0)
                    throw Failure(
                        "SSW4TreeParser: в списке связей замечена небывалая сущность - " + name);
        for (const char* end : {"_start", "_end"}) {
            const std::vector<std::string>& mask = run.Entry(entity + end).texts;
            for (std::size_t i = 1; i < mask.size(); ++i) {
                run.Entry(mask[i] + "_msk");
                sectionKeys.insert(mask[i] + "_msk");
            }
        }
    }
    const std::int32_t state = run.FirstInt("state");
    if (state != 0 && state != 1) throw Failure("SSW4TreeParser: недопустимый режим работы");
    std::string position = state == 0 ? run.FirstText("index") : "";
    const std::string word = run.FirstText("word");
    for (const std::string& entity : entities) {
        run.FirstText(entity + "_start");
        run.FirstText(entity + "_end");
    }

    const std::string nodeType = engine.MakeUniqueTypeName("NodeType");
    std::map<std::string, std::string> n;
    for (const char* name : {"tree", "uppers", "denial", "node_stub", "curbeg", "sstub", "curnode"})
        n[name] = engine.MakeUniqueVariableName(name);
    const std::string& tree = n["tree"];
    const std::string& uppers = n["uppers"];
    const std::string& denial = n["denial"];
    const std::string& stub = n["node_stub"];
    const std::string& curbeg = n["curbeg"];
    const std::string& curnode = n["curnode"];
    const std::string innermost = tree + "[" + uppers + ".back()]";
    const std::string ifOpen = "if (!" + uppers + ".empty()) ";

    std::vector<std::string> data{run.HeaderComment(),
                                  "typedef struct{",
                                  "\tint ID; //идентификатор сущности",
                                  "\tvector<int> contain; //индексы содержимых сущностей",
                                  "\tvector<pair<int,int> > consistency; //части сущности",
                                  "} " + nodeType + ";",
                                  "vector<" + nodeType + "> " + tree + ";",
                                  "vector<int> " + uppers + ";",
                                  "vector<set<int> > " + denial + ";",
                                  nodeType + " " + stub + ";",
                                  "int " + curbeg + "=0;",
                                  "set<int> " + n["sstub"] + ";"};
    for (const std::string& entity : entities) {
        Append(data, {n["sstub"] + ".clear();", denial + ".push_back(" + n["sstub"] + ");"});
        const auto denied = taskEntries.find(entity + "_incorrect");
        if (denied == taskEntries.end()) continue;
        for (const std::string& name : denied->second.texts)
            data.push_back(denial + ".back().insert(" +
                           (name == "-1" ? name : std::to_string(ids[name])) + ");");
    }

    std::vector<std::string> cycle;
    std::vector<std::string> loopEnd;
    if (state == 1) {
        // The loop by position over the string, with its position.
        run.SubTask("SCW1Cycle", {"desc#STL", "string<char> " + word + ";", "endSTL",
                                  "state#role 1"});
        position = run.SubText("index");
        Append(cycle, run.SubTexts("bcode"));
        Append(loopEnd, run.SubTexts("acode"));
    }

    // The detector sub-task of one mask entry; its declarations join the
    // data lines and its test the cycle lines.
    const auto detector = [&](const std::string& key) {
        std::vector<std::string> lines{"detect_mask#mask"};
        Append(lines, taskEntries.at(key).texts);
        for (const std::string& section : sectionKeys) {
            lines.push_back(section + "#section");
            Append(lines, taskEntries.at(section).texts);
            lines.push_back("endsection");
        }
        Append(lines, {"word#string " + word, "state#role 0", "index#number " + position});
        run.SubTask("SSW1Detector", lines);
        Append(data, run.SubTexts("data"));
        Append(cycle, run.SubTexts("if"));
    };

    cycle.push_back("int " + curnode + "=(" + uppers + ".empty() ? -1 : " + innermost + ".ID);");
    for (const std::string& entity : entities) {
        const std::string id = std::to_string(ids[entity]);
        cycle.push_back("if (" + denial + "[" + id + "].find(" + curnode + ")==" + denial + "[" +
                        id + "].end()) {");
        detector(entity + "_start");
        const std::string start = run.SubText("start");
        const std::vector<std::string> startPostfix = run.SubTexts("postfix");
        Append(cycle, {stub + ".ID=" + id + ";", stub + ".contain.clear();",
                       stub + ".consistency.clear();",
                       ifOpen + innermost + ".consistency.push_back(pair<int,int>(" + curbeg +
                           "," + start + "-1));",
                       curbeg + "=" + start + ";", tree + ".push_back(" + stub + ");",
                       ifOpen + innermost + ".contain.push_back(" + tree + ".size()-1);",
                       uppers + ".push_back(" + tree + ".size()-1);"});
        Append(cycle, startPostfix);
        detector(entity + "_end");
        Append(cycle, {"if (" + uppers + ".empty() || " + innermost + ".ID!=" + id +
                           ") throw string(\"некорректное объявление: есть конец без начала\");",
                       innermost + ".consistency.push_back(pair<int,int>(" + curbeg + "," +
                           position + "));",
                       uppers + ".pop_back();", curbeg + "=" + position + "+1;"});
        Append(cycle, run.SubTexts("postfix"));
        cycle.push_back("}");
    }
    Append(cycle, loopEnd);

    std::vector<std::string> result{"tree#string " + tree, "data#code "};
    Append(result, data);
    Append(result, {"endcode", "cycle#code "});
    Append(result, cycle);
    Append(result, {"endcode", "acycle#code ",
                    "if (!" + uppers + ".empty()) throw string(\"есть начало нет конца у сущности\");",
                    "endcode"});
    run.Finish(result);
}
