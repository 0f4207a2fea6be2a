/*
 * Turns named JSON sections into companion text and back, tying that text to one exact set of slot
 * bytes. Text records the size and hash of those bytes; Read compares them with the values its
 * caller passes and hands over the sections only when both match. Hasher produces the hash from a
 * stream: Add mixes whole 8-byte words and holds the remainder in a tail, which Value folds in at
 * the end.
 */
#include "kestrow/save/SaveCompanion.h"

#include <cstring>

#include "engine/core/JsonDepth.h"

namespace Kestrow {

namespace {
std::string HashText(uint64_t h) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string s(16, '0');
    // Fills from the last digit back, so leading zeros stay: 255 gives 00000000000000ff. Read
    // compares this text exactly.
    for (int i = 15; i >= 0; --i, h >>= 4) s[static_cast<size_t>(i)] = kHex[h & 0xf];
    return s;
}
}  // namespace

const nlohmann::json* SaveCompanion::Find(std::string_view section) const {
    auto it = sections_.find(section);
    return it == sections_.end() ? nullptr : &*it;
}

void SaveCompanion::Set(const std::string& section, nlohmann::json value) {
    if (section.empty()) return;
    sections_[section] = std::move(value);
}

void SaveCompanion::Remove(std::string_view section) {
    auto it = sections_.find(section);
    if (it != sections_.end()) sections_.erase(it);
}

std::string SaveCompanion::Text(uint64_t slot_size, uint64_t slot_hash) const {
    nlohmann::json j = {{"version", kVersion},
                        {"slot", {{"size", slot_size}, {"hash", HashText(slot_hash)}}},
                        {"sections", sections_}};
    // The replace handler substitutes invalid UTF-8 in a section, where the default one would
    // throw.
    return j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

SaveCompanion::Fit SaveCompanion::Read(std::string_view text, uint64_t slot_size, uint64_t slot_hash,
                                       SaveCompanion& out, std::string& error) {
    auto damaged = [&](const std::string& what) {
        error = what;
        return Fit::Damaged;
    };
    // Nesting is checked before the parser runs on the text.
    if (std::string deep = engine::JsonDepthError(text); !deep.empty()) return damaged(deep);
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return damaged("not a JSON object");
    auto version = j.find("version");
    if (version == j.end() || !version->is_number_integer() || version->get<int64_t>() < 1)
        return damaged("no version");
    auto slot = j.find("slot");
    auto sections = j.find("sections");
    if (slot == j.end() || !slot->is_object() || sections == j.end() || !sections->is_object())
        return damaged("no slot or sections");
    auto size = slot->find("size");
    auto hash = slot->find("hash");
    if (size == slot->end() || !size->is_number_unsigned() || hash == slot->end() || !hash->is_string())
        return damaged("the slot it belongs to is not named");
    // A later version may add fields; the sections stay readable.
    if (size->get<uint64_t>() != slot_size || hash->get<std::string>() != HashText(slot_hash))
        return Fit::OtherSave;
    // The only write to out: on OtherSave or Damaged it keeps the sections it had.
    out.sections_ = std::move(*sections);
    return Fit::Ok;
}

void SaveCompanion::Hasher::Mix(uint64_t w) {
    h_ = (h_ ^ w) * 0x9e3779b97f4a7c15ull;
    h_ ^= h_ >> 32;
}

void SaveCompanion::Hasher::Add(std::string_view bytes) {
    size_ += bytes.size();
    size_t i = 0;
    // Completes a word begun by an earlier call. After 5 bytes, a call with 12 uses 3 here, mixes
    // 8 directly and leaves 1 in the tail.
    while (tail_len_ > 0 && tail_len_ < 8 && i < bytes.size())
        tail_[tail_len_++] = static_cast<unsigned char>(bytes[i++]);
    if (tail_len_ == 8) {
        uint64_t w;
        std::memcpy(&w, tail_, 8);
        Mix(w);
        tail_len_ = 0;
    }
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        Mix(w);
    }
    while (i < bytes.size()) tail_[tail_len_++] = static_cast<unsigned char>(bytes[i++]);
}

uint64_t SaveCompanion::Hasher::Value() const {
    // Works on a copy, so more bytes can be added afterwards.
    Hasher last = *this;
    uint64_t w = 0;
    // Copies just the pending bytes; the rest of the tail may be left over from an earlier word.
    std::memcpy(&w, last.tail_, static_cast<size_t>(last.tail_len_));
    last.Mix(w ^ (uint64_t(last.tail_len_) << 56));
    last.Mix(size_);
    return last.h_;
}

uint64_t SaveCompanion::Hash(std::string_view bytes) {
    Hasher h;
    h.Add(bytes);
    return h.Value();
}

}  // namespace Kestrow
