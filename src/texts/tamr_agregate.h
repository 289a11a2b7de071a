#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/grid_rows.h"
#include "console/serializer.h"
#include "texts/tamr_buffer.h"
#include "texts/word_set.h"

// A named, ordered list of texts with word selections of its own. The work
// text list owns its texts; every other list only refers to texts that the
// work text list owns, so a group of texts can be shown, saved and restored
// together.
class Tamr_Agregate {
  public:
    explicit Tamr_Agregate(bool referencesOnly) : referencesOnly_(referencesOnly) {}
    // Deletes the texts of an owning list; the selections in every case.
    ~Tamr_Agregate();
    Tamr_Agregate(const Tamr_Agregate&) = delete;
    Tamr_Agregate& operator=(const Tamr_Agregate&) = delete;

    bool ReferencesOnly() const { return referencesOnly_; }

    // Appends a text to an owning list, which takes it over.
    void Add(std::unique_ptr<Tamr_Buffer> text);
    // Appends a reference to a list that does not own its texts; the same
    // text may be added more than once.
    void Add(Tamr_Buffer& text);
    // Removes the text at `index`, deleting it when the list owns it.
    void Remove(std::int32_t index);
    // Hands a text of an owning list over to the caller, removing it.
    std::unique_ptr<Tamr_Buffer> Take(const Tamr_Buffer& text);
    // Removes every reference to `text` from a list that does not own it.
    void Forget(const Tamr_Buffer& text);
    Tamr_Buffer& At(std::int32_t index) const;
    std::int32_t Count() const { return static_cast<std::int32_t>(texts_.size()); }

    // The text-list record: name, texts (without their bytes), selections.
    void Save(Serializer& stream) const;
    // Reads a text-list record into this list; each text read also goes into
    // `store`, which a list that does not own its texts needs. Nothing is
    // added, here or to the store, unless the whole record reads.
    void Restore(Serializer& stream, Tamr_Agregate* store = nullptr);
    // Reads a count and that many text records, as Restore does, and returns
    // the count; no name and no selections.
    std::int32_t RestoreTexts(Serializer& stream, Tamr_Agregate* store = nullptr);
    // Passes over a text-list record as Restore reads it, without opening
    // any text's file or keeping anything.
    static void Skip(Serializer& stream);

    // The name, the number of texts and their total size.
    HxGrid_Info ListRow() const;

    std::string name;
    std::vector<std::unique_ptr<WordSet>> wordSets;

  private:
    std::vector<std::unique_ptr<Tamr_Buffer>> ReadTexts(Serializer& stream);
    void Adopt(std::vector<std::unique_ptr<Tamr_Buffer>> texts, Tamr_Agregate* store);

    std::vector<Tamr_Buffer*> texts_;
    bool referencesOnly_;
};
