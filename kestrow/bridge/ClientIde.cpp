/*
 * Converts channels and platforms to and from their names with two tables in which the position of
 * a name is its enum value. Both directions use the same tables, so a name and its value stay a
 * matching pair.
 */
#include "kestrow/bridge/ClientIde.h"

#include <array>

namespace {
// The order must follow the Channel enum: "vivo_rpk" stands at index 12, the value of
// Channel::vivo_rpk.
constexpr std::array<const char*, 26> kChannels = {
    "Null",        "vivo",       "huawei",     "huawei_o",     "huawei_blank", "test",         "xiaomi",
    "oppo",        "honor",      "honor_o",    "douyin",       "douyin_rpk",   "vivo_rpk",     "vivo_o_rpk",
    "oppo_rpk",    "oppo_o_rpk", "xiaomi_rpk", "xiaomi_o_rpk", "huawei_rpk",   "huawei_o_rpk", "honor_rpk",
    "honor_o_rpk", "google",     "g233",       "wx",           "other"};
constexpr std::array<const char*, 7> kPlatforms = {"Android", "Ios", "WebGL", "Rpk", "Ohter", "Pc", "Null"};

// Matching is exact, including case; an unknown name gives nullopt.
template <typename E, size_t N>
std::optional<E> ByName(const std::array<const char*, N>& names, const std::string& name) {
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<E>(i);
    return std::nullopt;
}
}  // namespace

std::optional<Channel> ChannelFromName(const std::string& name) { return ByName<Channel>(kChannels, name); }
std::optional<Platform> PlatformFromName(const std::string& name) {
    return ByName<Platform>(kPlatforms, name);
}
// A value outside the table makes at() throw std::out_of_range.
const char* ChannelName(Channel c) { return kChannels.at(static_cast<size_t>(c)); }
const char* PlatformName(Platform p) { return kPlatforms.at(static_cast<size_t>(p)); }
