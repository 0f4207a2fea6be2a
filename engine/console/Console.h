#pragma once
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace engine {

// The automation console: one JSON object per line in, exactly one JSON reply line out.
// Subsystems add their ops to one dispatch table and their fields to the `state` reply.
class Console {
public:
    using Json = nlohmann::json;
    // A handler returns the reply's extra fields (an object) or throws ConsoleError.
    using Handler = std::function<Json(const Json& args)>;
    // Fills fields of the `state` reply.
    using StateProvider = std::function<void(Json& state)>;

    static void Register(const std::string& op, Handler handler);
    static void AddStateProvider(const std::string& name, StateProvider provider);
    static bool Has(const std::string& op);

    // Handles one input line and returns the reply line (without the newline).
    static std::string HandleLine(const std::string& line);
    // Runs a handler by op directly; used by the loop for deferred ops.
    static Json Dispatch(const std::string& op, const Json& args);

    static void Clear();

    // The whole-number argument `name`, which must lie in lo..hi: absent, it is `fallback` (an
    // error when there is none); a fraction, a string or a value out of range is an error that
    // names the range, never a value cut to fit.
    static int64_t Integer(const Json& args, const char* name, int64_t lo, int64_t hi,
                           std::optional<int64_t> fallback = std::nullopt);
};

// Thrown by a handler to reply {"ok": false, "error": what()}.
struct ConsoleError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace engine
