#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One console variable of a parameter sweep and the values it runs through.
// Only the members of its kind mean anything.
struct VaryType {
    // A VarVarTypes code: 1 float range, 2 string set, 3 integer range,
    // 4 float set, 5 integer set. 0 is none of them.
    std::int32_t kind = 0;

    float floatStart = 0.0f;
    float floatStop = 0.0f;
    float floatStep = 0.0f;
    float floatCurrent = 0.0f;

    std::vector<std::string> strValues;
    std::int32_t strIndex = 0;

    std::int32_t intStart = 0;
    std::int32_t intStop = 0;
    std::int32_t intStep = 0;
    std::int32_t intCurrent = 0;

    std::vector<float> floatValues;
    std::int32_t floatIndex = 0;

    std::vector<std::int32_t> intValues;
    std::int32_t intIndex = 0;
};
