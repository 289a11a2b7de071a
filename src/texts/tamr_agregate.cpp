#include "texts/tamr_agregate.h"

#include <algorithm>
#include <stdexcept>

#include "console/failure.h"

Tamr_Agregate::~Tamr_Agregate() {
    if (!referencesOnly_)
        for (Tamr_Buffer* text : texts_) delete text;
}

void Tamr_Agregate::Add(std::unique_ptr<Tamr_Buffer> text) {
    if (referencesOnly_) throw std::logic_error("a text list of references cannot own a text");
    texts_.push_back(text.get());
    text.release();
}

void Tamr_Agregate::Add(Tamr_Buffer& text) {
    if (!referencesOnly_) throw std::logic_error("the work text list owns its texts");
    texts_.push_back(&text);
}

Tamr_Buffer& Tamr_Agregate::At(std::int32_t index) const {
    if (index < 0 || index >= Count()) throw Failure("incorrect index " + std::to_string(index));
    return *texts_[static_cast<std::size_t>(index)];
}

void Tamr_Agregate::Remove(std::int32_t index) {
    Tamr_Buffer* text = &At(index);
    texts_.erase(texts_.begin() + index);
    if (!referencesOnly_) delete text;
}

std::unique_ptr<Tamr_Buffer> Tamr_Agregate::Take(const Tamr_Buffer& text) {
    const auto found = std::find(texts_.begin(), texts_.end(), &text);
    if (referencesOnly_ || found == texts_.end())
        throw std::logic_error("only an owning list hands over its own texts");
    std::unique_ptr<Tamr_Buffer> taken(*found);
    texts_.erase(found);
    return taken;
}

void Tamr_Agregate::Forget(const Tamr_Buffer& text) {
    if (referencesOnly_) std::erase(texts_, &text);
}

void Tamr_Agregate::Save(Serializer& stream) const {
    stream.WriteString(name);
    stream.WriteSize(texts_.size());
    for (const Tamr_Buffer* text : texts_) text->save(stream);
    stream.WriteSize(wordSets.size());
    for (const auto& set : wordSets) set->Save(stream);
}

std::vector<std::unique_ptr<Tamr_Buffer>> Tamr_Agregate::ReadTexts(Serializer& stream) {
    std::vector<std::unique_ptr<Tamr_Buffer>> texts;
    // A count the rest of the file cannot hold fails before any text is made.
    for (std::size_t count = stream.ReadCount(4); count > 0; --count) {
        auto text = std::make_unique<Tamr_Buffer>();
        text->restore(stream);
        texts.push_back(std::move(text));
    }
    return texts;
}

void Tamr_Agregate::Adopt(std::vector<std::unique_ptr<Tamr_Buffer>> texts, Tamr_Agregate* store) {
    if ((referencesOnly_ && store == nullptr) || (store != nullptr && store->referencesOnly_))
        throw std::logic_error("texts read into a list of references need an owner");
    texts_.reserve(texts_.size() + texts.size());
    for (auto& text : texts) {
        if (referencesOnly_) {
            texts_.push_back(text.get());
            store->Add(std::move(text));
        } else {
            Tamr_Buffer& kept = *text;
            Add(std::move(text));
            if (store != nullptr) store->Add(kept);
        }
    }
}

void Tamr_Agregate::Restore(Serializer& stream, Tamr_Agregate* store) {
    std::string readName;
    stream.ReadString(readName);
    auto texts = ReadTexts(stream);
    std::vector<std::unique_ptr<WordSet>> sets;
    for (std::size_t count = stream.ReadCount(4); count > 0; --count) {
        auto set = std::make_unique<WordSet>();
        set->Restore(stream);
        sets.push_back(std::move(set));
    }
    name = std::move(readName);
    Adopt(std::move(texts), store);
    for (auto& set : sets) wordSets.push_back(std::move(set));
}

std::int32_t Tamr_Agregate::RestoreTexts(Serializer& stream, Tamr_Agregate* store) {
    auto texts = ReadTexts(stream);
    const auto count = static_cast<std::int32_t>(texts.size());
    Adopt(std::move(texts), store);
    return count;
}

void Tamr_Agregate::Skip(Serializer& stream) {
    stream.SkipString();
    for (std::size_t count = stream.ReadCount(4); count > 0; --count) Tamr_Buffer::Skip(stream);
    for (std::size_t count = stream.ReadCount(4); count > 0; --count) WordSet::Skip(stream);
}

HxGrid_Info Tamr_Agregate::ListRow() const {
    std::int64_t total = 0;
    for (const Tamr_Buffer* text : texts_) total += text->fileSize();
    return {{name, std::to_string(texts_.size()), std::to_string(total)}};
}
