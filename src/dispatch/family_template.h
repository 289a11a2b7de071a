#pragma once

// The commands of the object families that follow the family template: a
// program-wide list of objects (create, state, erase) whose objects own
// sub-objects (show all, create in, state of, dismiss from). Each shape has
// fixed index-check texts per level, outer index first.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "console/failure.h"
#include "console/workspace.h"
#include "dispatch/dispatcher.h"

// Level-1 to level-3 texts of each command shape.
struct Shape {
    const char* list;
    const char* object;
    const char* subObject;
};

inline constexpr Shape kShowAll{"обратите особое внимание на конечность множества индексов",
                                "индекс подобъекта немного не в рамках", ""};
inline constexpr Shape kCreate{"индекс вышел за пределы разумного",
                               "индекс подобъекта немного не в рамках", ""};
inline constexpr Shape kState{"такого объекта пока нет. Возможно создать",
                              "индекс подобъекта немного не в рамках",
                              "индекс субподобъекта нуждается в преобразовании"};
inline constexpr Shape kDismiss{"разрушить легко лишь то, что построено",
                                "сделайте этот подобъект и удаляйте...",
                                "индекс субподобъекта нуждается в преобразовании"};

// The texts of the state and erase commands of a program-wide list.
inline constexpr const char* kStateListFailure = "проверьте индекс - а вдруг он неправильный!?";
inline constexpr const char* kEraseListFailure = "область определения индекс забыта...";

// The header, then one line per object: its index, a blank and the text in
// its field `shown`.
template <class T, class Field = std::string T::*>
void PrintNames(CommandContext& c, const char* header,
                const std::vector<std::unique_ptr<T>>& objects, Field shown = &T::name) {
    c.console().Print(header);
    for (std::size_t i = 0; i < objects.size(); ++i)
        c.console().Print(std::to_string(i) + " " + (*objects[i]).*shown);
}

inline void PrintLines(CommandContext& c, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) c.console().Print(line);
}

// The refresh of a family's page of the objects window.
using GridRefresh = void (*)(Workspace&);

// Appends a new object whose field `named` holds the first text, hands its
// index back and rewrites the family's page.
template <class T, class Field = std::string T::*>
void Append(CommandContext& c, std::vector<std::unique_ptr<T>>& objects, GridRefresh refresh,
            Field named = &T::name) {
    auto object = std::make_unique<T>();
    (*object).*named = c.texts[0];
    objects.push_back(std::move(object));
    c.workspace.resultIndexStack.ReportCreated(objects.size());
    refresh(c.workspace);
}

template <class T>
void Remove(CommandContext& c, std::vector<std::unique_ptr<T>>& objects, std::int32_t index,
            GridRefresh refresh) {
    objects.erase(objects.begin() + index);
    refresh(c.workspace);
}

// The class of the objects that a member `std::vector<std::unique_ptr<T>>
// Owner::*` owns.
template <class Member>
struct OwnedObjects;

template <class Owner, class T>
struct OwnedObjects<std::vector<std::unique_ptr<T>> Owner::*> {
    using Object = T;
};

// A family of the template describes itself to the commands below by a
// struct with
// - kLists: the member of the workspace that holds its program-wide lists;
// - kHeader: the header line of its show-all commands;
// - Refresh(Workspace&): the refresh of its page of the objects window;
// - Erase(Workspace&, index): the deletion of one of its lists;
// - CheckName<T>(name): the check of the name of a new list or object of
//   class T (throws what it refuses).

// The list at the command's first integer, or `failure` thrown.
template <class Family>
auto& FamilyList(CommandContext& c, const char* failure) {
    return Element(c.workspace.*Family::kLists, c.integers[0], failure);
}

// The create, state and erase commands of a family's program-wide lists.
template <class Family>
struct ListCommands {
    static void Create(CommandContext& c) {
        auto& lists = c.workspace.*Family::kLists;
        using List = typename std::remove_reference_t<decltype(lists)>::value_type::element_type;
        Family::template CheckName<List>(c.texts[0]);
        auto list = MakeOwned<List>();
        list->name = c.texts[0];
        lists.push_back(std::move(list));
        c.workspace.resultIndexStack.ReportCreated(lists.size());
        Family::Refresh(c.workspace);
    }
    static void State(CommandContext& c) {
        std::vector<std::string> lines;
        FamilyList<Family>(c, kStateListFailure).Info(lines);
        PrintLines(c, lines);
    }
    static void Erase(CommandContext& c) {
        FamilyList<Family>(c, kEraseListFailure);
        Family::Erase(c.workspace, c.integers[0]);
    }
};

// The four commands of a kind of object that each list of a family owns:
// `kObjects` is the owning member of the list, `kName` the field that create
// fills and show all prints.
template <class Family, auto kObjects, auto kName = &OwnedObjects<decltype(kObjects)>::Object::name>
struct ListPart {
    using T = typename OwnedObjects<decltype(kObjects)>::Object;

    static void ShowAll(CommandContext& c) {
        PrintNames(c, Family::kHeader, FamilyList<Family>(c, kShowAll.list).*kObjects, kName);
    }
    static void Create(CommandContext& c) {
        auto& objects = FamilyList<Family>(c, kCreate.list).*kObjects;
        Family::template CheckName<T>(c.texts[0]);
        Append(c, objects, Family::Refresh, kName);
    }
    static void State(CommandContext& c) {
        std::vector<std::string> lines;
        Element(FamilyList<Family>(c, kState.list).*kObjects, c.integers[1], kState.object)
            .Info(lines);
        PrintLines(c, lines);
    }
    static void Dismiss(CommandContext& c) {
        auto& objects = FamilyList<Family>(c, kDismiss.list).*kObjects;
        Element(objects, c.integers[1], kDismiss.object);
        Remove(c, objects, c.integers[1], Family::Refresh);
    }
};

template <class Part>
void RegisterPart(Dispatcher& d, int showAll, int create, int state, int dismiss) {
    d.Register(showAll, Part::ShowAll);
    d.Register(create, Part::Create);
    d.Register(state, Part::State);
    d.Register(dismiss, Part::Dismiss);
}
