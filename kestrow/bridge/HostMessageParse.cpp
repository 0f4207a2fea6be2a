/*
 * Reads three kinds of host text into typed values: channel settings, resource paths and native-ad
 * data. Each reader fills a local value and assigns the output only as its last step, so on
 * failure the caller keeps its old data and gets a reason in `error`. Exceptions from the JSON
 * library are caught inside. Channel replaces a mistyped key with a fallback, while the ad reader
 * rejects the whole record over a mistyped field.
 */
#include "kestrow/bridge/HostMessageParse.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <stdexcept>

#include "engine/core/JsonDepth.h"

namespace {
// True only for a JSON true. A missing key, null, 1 and the string "true" all read as false.
bool Flag(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() && it->get<bool>();
}
// Counted in bytes, so a cut can fall inside a multi-byte character.
constexpr size_t kMaxMail = 256;
constexpr size_t kMaxPaths = 256;
}  // namespace

bool HostMessageParse::Channel(const std::string& json, ChannelObj& settings, std::string& error) {
    nlohmann::json j;
    try {
        j = engine::ParseJson(json);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Work on a copy that starts from the old settings, so initChannel survives an absent or
    // unknown name. The other fields read below are overwritten on every message, not merged.
    ChannelObj s = settings;
    if (auto it = j.find("channelName"); it != j.end() && it->is_string())
        if (auto c = ChannelFromName(it->get<std::string>())) s.initChannel = *c;
    auto mail = j.find("mail");
    s.mail = mail != j.end() && mail->is_string() ? mail->get<std::string>().substr(0, kMaxMail) : "";
    s.moreGames = Flag(j, "moreGames");
    s.ysclBtn = Flag(j, "ysclBtn");
    s.showMail = Flag(j, "showMail");
    s.showAdIcon = Flag(j, "showAdIcon");
    s.showExit = Flag(j, "showExit");
    s.showLogout = Flag(j, "showLogout");
    s.showSideCard = Flag(j, "showSideCard");
    // An absent, mistyped or unknown platform ends as Null rather than keeping the previous one.
    s.platform = Platform::Null;
    if (auto it = j.find("platform"); it != j.end() && it->is_string())
        s.platform = PlatformFromName(it->get<std::string>()).value_or(Platform::Null);
    // The JSON library counts unsigned numbers as integers too, hence the two branches. A value of
    // -20 gives 0, 44 stays 44, 5000 becomes 1000, and 12.5 or "44" leaves 0. Limiting happens in
    // 64 bits, before the narrowing to int, so a huge number cannot wrap.
    s.safeSize = 0;
    // An inset is a small whole number of canvas units; anything else is no inset.
    if (auto it = j.find("safeSize"); it != j.end() && it->is_number_integer() && !it->is_number_unsigned())
        s.safeSize = static_cast<int>(std::clamp<int64_t>(it->get<int64_t>(), 0, 1000));
    else if (it != j.end() && it->is_number_unsigned())
        s.safeSize = static_cast<int>(std::min<uint64_t>(it->get<uint64_t>(), 1000));
    settings = s;
    return true;
}

// The very first character picks the format: '[' means JSON, and anything else, a leading space
// included, means a comma-separated list.
bool HostMessageParse::Paths(const std::string& text, std::vector<std::string>& out, std::string& error) {
    std::vector<std::string> list;
    if (!text.empty() && text.front() == '[') {
        try {
            nlohmann::json j = engine::ParseJson(text);
            if (!j.is_array()) {
                error = "not a JSON array";
                return false;
            }
            for (const auto& e : j) {
                // One bad element rejects the whole list, so a caller never gets a partial one.
                if (!e.is_string()) {
                    error = "a path is not a string";
                    return false;
                }
                list.push_back(e.get<std::string>());
            }
        } catch (const std::exception& e) {
            error = e.what();
            return false;
        }
    } else {
        size_t start = 0;
        // The <= lets the final piece through even when it is empty: "a,b" gives "a" and "b", "a,"
        // gives "a" and "", and an empty text gives a single "". Pieces are not trimmed.
        while (start <= text.size()) {
            size_t comma = text.find(',', start);
            if (comma == std::string::npos) comma = text.size();
            list.push_back(text.substr(start, comma - start));
            start = comma + 1;
        }
    }
    // Applies to both formats; exactly 256 entries still pass.
    if (list.size() > kMaxPaths) {
        error = "more than " + std::to_string(kMaxPaths) + " paths";
        return false;
    }
    out = std::move(list);
    return true;
}

namespace {
using nlohmann::json;

// Lenient typed reads: a missing key keeps the default, a key of the wrong type is an error.
template <typename T>
void Read(const json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    // Throws on a type mismatch; QelvNaviteAdData::Parse catches it and rejects the record.
    out = it->get<T>();
}
// Whole numbers only: a fraction or an out-of-range value is an error, never a cast.
template <>
void Read<int>(const json& j, const char* key, int& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    // Any number written as a fraction fails, even 12.0, because the library stores it as floating
    // point.
    if (!it->is_number_integer()) throw std::runtime_error(std::string(key) + " is not a whole number");
    // An unsigned value beyond the int64_t range would wrap if converted directly, so every
    // unsigned value above INT32_MAX is replaced by INT64_MAX, which the next check refuses.
    // 3000000000 takes that path and is rejected, while -5 is read as it is and passes.
    int64_t v = it->is_number_unsigned() && it->get<uint64_t>() > INT32_MAX ? INT64_MAX : it->get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) throw std::runtime_error(std::string(key) + " is out of range");
    out = static_cast<int>(v);
}
void ReadList(const json& j, const char* key, std::vector<std::string>& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    // Converting to a vector first makes a non-array throw. Looping over the JSON value itself
    // would accept a lone string as a list of one.
    for (const auto& e : it->get<std::vector<json>>()) out.push_back(e.get<std::string>());
}
}  // namespace

// Read and ReadList report trouble by throwing, and the single catch at the end turns that into
// false with the message in `error`.
bool QelvNaviteAdData::Parse(const std::string& text, QelvNaviteAdData& out, std::string& error) {
    try {
        json j = engine::ParseJson(text);
        if (!j.is_object()) {
            error = "not a JSON object";
            return false;
        }
        QelvNaviteAdData d;
        Read(j, "code", d.code);
        // A missing or null list means no ads and is valid; any other non-array value throws.
        if (auto it = j.find("adList"); it != j.end() && !it->is_null()) {
            for (const json& a : it->get<std::vector<json>>()) {
                // A fresh item for each element, so a key one ad leaves out cannot inherit the
                // previous ad's value.
                QelvNaviteAdItem item;
                Read(a, "adId", item.adId);
                Read(a, "title", item.title);
                Read(a, "desc", item.desc);
                Read(a, "source", item.source);
                Read(a, "icon", item.icon);
                ReadList(a, "imgUrlList", item.imgUrlList);
                ReadList(a, "videoUrlList", item.videoUrlList);
                ReadList(a, "videoRatio", item.videoRatio);
                Read(a, "logoUrl", item.logoUrl);
                Read(a, "clickBtnTxt", item.clickBtnTxt);
                Read(a, "creativeType", item.creativeType);
                Read(a, "interactionType", item.interactionType);
                d.adList.push_back(std::move(item));
            }
        }
        // A config that is not an object is skipped and the defaults stay, but inside an object a
        // mistyped field still fails the record.
        if (auto it = j.find("config"); it != j.end() && it->is_object()) {
            const json& c = *it;
            Read(c, "closeBgBtn", d.config.closeBgBtn);
            Read(c, "isTest", d.config.isTest);
            Read(c, "isTextBtn", d.config.isTextBtn);
            Read(c, "closeBtnWidth", d.config.closeBtnWidth);
            Read(c, "closeBtnHeight", d.config.closeBtnHeight);
            Read(c, "closePosX", d.config.closePosX);
            Read(c, "closePosY", d.config.closePosY);
        }
        if (auto it = j.find("icon"); it != j.end() && it->is_object()) {
            const json& c = *it;
            Read(c, "type", d.icon.type);
            Read(c, "horizontal", d.icon.horizontal);
            Read(c, "vertical", d.icon.vertical);
            Read(c, "horizontal_num", d.icon.horizontal_num);
            Read(c, "vertical_num", d.icon.vertical_num);
        }
        out = std::move(d);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}
