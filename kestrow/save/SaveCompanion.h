#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Kestrow {

// Per-save state that has no place in the slot file, whose shape .NET peers read too: named
// JSON sections (such as slot locks, the map, the tips shown and the save's thumbnail), kept beside the
// slot as SLOT.kestrow.json. The file names the slot bytes it belongs to (their size and
// hash), so a companion left from another save, or beside a slot a peer rewrote, is never
// taken for this one. Written, rotated into the backups and restored with its slot.
class SaveCompanion {
public:
    static constexpr int kVersion = 1;
    // Beside any save file F (a slot or one of its backups): F + kSuffix.
    static constexpr const char* kSuffix = ".json";
    // Far above any real companion; a larger file is not read.
    static constexpr size_t kMaxBytes = size_t{16} << 20;

    // The section, or null when there is none.
    const nlohmann::json* Find(std::string_view section) const;
    // The section read as T, or fallback when it is missing or of another shape.
    template <class T>
    T Get(std::string_view section, T fallback) const {
        const nlohmann::json* j = Find(section);
        if (!j) return fallback;
        try {
            return j->get<T>();
        } catch (const nlohmann::json::exception&) {
            return fallback;
        }
    }
    void Set(const std::string& section, nlohmann::json value);
    void Remove(std::string_view section);
    bool Empty() const { return sections_.empty(); }
    const nlohmann::json& Sections() const { return sections_; }

    // The file's text for the slot bytes of that size and hash.
    std::string Text(uint64_t slot_size, uint64_t slot_hash) const;

    enum class Fit { Ok, OtherSave, Damaged };
    // Reads a companion's text: Ok (into out) when it belongs to the slot bytes of that size
    // and hash, OtherSave when it is whole but belongs to other bytes, Damaged (why in error)
    // when it is not a companion at all.
    static Fit Read(std::string_view text, uint64_t slot_size, uint64_t slot_hash, SaveCompanion& out,
                    std::string& error);

    // A fast hash of a byte stream fed in pieces of any size (the same bytes give the same
    // value however they are cut); not for security, only to tell one save from another.
    class Hasher {
    public:
        void Add(std::string_view bytes);
        uint64_t Value() const;
        uint64_t Size() const { return size_; }

    private:
        void Mix(uint64_t word);
        uint64_t h_ = 0x2d358dccaa6c78a5ull;
        uint64_t size_ = 0;
        unsigned char tail_[8] = {};
        int tail_len_ = 0;
    };
    static uint64_t Hash(std::string_view bytes);

private:
    nlohmann::json sections_ = nlohmann::json::object();
};

}  // namespace Kestrow
