#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/serial/NrbfSchema.h"

namespace Kestrow {

class PlayerData;

// The saved game as an MS-NRBF stream, in the shape a .NET BinaryFormatter writes for the
// game's record classes, so either side reads the other's files.
class SaveFormat {
public:
    // The code library named in every save's library record.
    static constexpr std::string_view kLibraryName =
        "Kestrow, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

    // The stream of data; the view stays valid until the next Write.
    static std::string_view Write(const PlayerData& data);
    // The same stream handed to `sink` in pieces of about `chunk` bytes as it is made; false
    // when the sink failed. The sink runs on a thread of its own, in order, while the rest is
    // serialized; it has returned for the last time when WriteTo returns.
    static bool WriteTo(const PlayerData& data, const std::function<bool(std::string_view)>& sink,
                        size_t chunk = 1 << 20);
    // The saved game, or null with what was wrong and where in `error`.
    static std::unique_ptr<PlayerData> Read(std::string_view bytes, std::string& error);
    // Reads and checks the stream exactly as Read does, with the same errors, but keeps no
    // map's contents: the saved game's own fields only (name, version, day...). For telling
    // whether a file is a good save without building the whole game.
    static std::unique_ptr<PlayerData> Check(std::string_view bytes, std::string& error);
    // The classes a save may contain.
    static const engine::nrbf::Schema& Schema();
};

}  // namespace Kestrow
