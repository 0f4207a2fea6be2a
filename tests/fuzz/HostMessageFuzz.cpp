// libFuzzer target: the readers of host messages (channel settings, native-ad data, resource
// paths) on arbitrary text. Whatever they accept must hold values the game can use.

#include <cstddef>
#include <cstdint>
#include <string>

#include "kestrow/bridge/HostMessageParse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;

    ChannelObj before;
    before.initChannel = Channel::vivo;
    before.mail = "kept";
    ChannelObj settings = before;
    if (HostMessageParse::Channel(text, settings, error)) {
        int c = static_cast<int>(settings.initChannel), p = static_cast<int>(settings.platform);
        if (c < 0 || c > 25 || p < 0 || p > 6) __builtin_trap();
        if (settings.safeSize < 0 || settings.safeSize > 1000 || settings.mail.size() > 256) __builtin_trap();
        if (ChannelFromName(ChannelName(settings.initChannel)) != settings.initChannel) __builtin_trap();
    } else if (settings.mail != before.mail || settings.initChannel != before.initChannel) {
        __builtin_trap();  // a refused message changes nothing
    }

    QelvNaviteAdData ad;
    if (QelvNaviteAdData::Parse(text, ad, error)) {
        size_t sum = 0;
        for (const auto& item : ad.adList) sum += item.title.size() + item.imgUrlList.size();
        if (sum > size * 2 + 16) __builtin_trap();
    }

    std::vector<std::string> paths;
    if (HostMessageParse::Paths(text, paths, error) && paths.size() > 256) __builtin_trap();
    return 0;
}
