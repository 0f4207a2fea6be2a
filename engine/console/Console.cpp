/*
 * Maps op names to handlers and turns one line of JSON into one reply string. HandleLine checks
 * the line, passes the whole object to Dispatch and merges the result into a reply with "ok" true;
 * a std::exception becomes a reply with "ok" false instead. Dispatch lets exceptions through, so a
 * direct caller has to handle them.
 */
#include "engine/console/Console.h"
#include "engine/core/JsonDepth.h"

#include <map>
#include <vector>

namespace engine {
namespace {
struct ConsoleTable {
    std::map<std::string, Console::Handler> ops;
    std::vector<std::pair<std::string, Console::StateProvider>> state;
};
ConsoleTable& T() {
    static ConsoleTable t;
    return t;
}
// Without indentation the dump has no line breaks, since those inside strings are escaped. Invalid
// UTF-8 is replaced, where the default would throw.
std::string Reply(Console::Json j) { return j.dump(-1, ' ', false, Console::Json::error_handler_t::replace); }
std::string ErrorReply(const std::string& msg) { return Reply({{"ok", false}, {"error", msg}}); }
}  // namespace

void Console::Register(const std::string& op, Handler handler) { T().ops[op] = std::move(handler); }

void Console::AddStateProvider(const std::string& name, StateProvider provider) {
    // Adding a name again replaces its provider in place. Providers run in list order, so a later
    // one can overwrite an earlier one's field.
    for (auto& [n, p] : T().state)
        if (n == name) {
            p = std::move(provider);
            return;
        }
    T().state.emplace_back(name, std::move(provider));
}

int64_t Console::Integer(const Json& args, const char* name, int64_t lo, int64_t hi,
                         std::optional<int64_t> fallback) {
    const std::string range = "from " + std::to_string(lo) + " to " + std::to_string(hi);
    auto it = args.find(name);
    if (it == args.end()) {
        // The fallback skips the range check, so a caller may pass a value outside lo..hi to mean
        // "absent".
        if (fallback) return *fallback;
        throw ConsoleError(std::string("missing \"") + name + "\" (a whole number, " + range + ")");
    }
    // Unsigned values past the signed range are compared as they are, never wrapped.
    bool in_range = it->is_number_unsigned() ? it->get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX) &&
                                                   it->get<int64_t>() >= lo && it->get<int64_t>() <= hi
                    : it->is_number_integer() ? it->get<int64_t>() >= lo && it->get<int64_t>() <= hi
                                              : false;
    // With a range of 0 to 10, 10 passes, while 11, 2.0 and "5" end here; 2.0 is parsed as a
    // float, not an integer.
    if (!in_range) throw ConsoleError(std::string(name) + " must be a whole number " + range);
    return it->get<int64_t>();
}

bool Console::Has(const std::string& op) { return op == "state" || T().ops.count(op) != 0; }

Console::Json Console::Dispatch(const std::string& op, const Json& args) {
    // A registered "state" op wins over the providers.
    if (op == "state" && !T().ops.count("state")) {
        Json s = Json::object();
        for (auto& [n, p] : T().state) p(s);
        return s;
    }
    auto it = T().ops.find(op);
    if (it == T().ops.end()) throw ConsoleError("unknown op \"" + op + "\"");
    return it->second(args);
}

std::string Console::HandleLine(const std::string& line) {
    Json in;
    try {
        in = ParseJson(line);
    } catch (const std::exception& e) {
        return ErrorReply(std::string("not a JSON line: ") + e.what());
    }
    if (!in.is_object()) return ErrorReply("expected a JSON object");
    if (!in.contains("op") || !in["op"].is_string()) return ErrorReply("missing \"op\"");
    std::string op = in["op"].get<std::string>();
    try {
        Json out = Dispatch(op, in);
        // The merge below needs an object: null becomes {}, and a bare 5 becomes {"value": 5}.
        if (out.is_null()) out = Json::object();
        if (!out.is_object()) out = Json{{"value", out}};
        Json reply = Json{{"ok", true}};
        // Copied after "ok" is set, so a handler's own "ok" field overrides it.
        for (auto& [k, v] : out.items()) reply[k] = v;
        return Reply(reply);
    } catch (const ConsoleError& e) {
        return ErrorReply(e.what());
    } catch (const Json::exception& e) {
        // Must stand before the std::exception handler, which is its base class and would catch it
        // first.
        return ErrorReply(std::string("bad arguments: ") + e.what());
    } catch (const std::exception& e) {
        return ErrorReply(e.what());
    }
}

void Console::Clear() {
    T().ops.clear();
    T().state.clear();
}

}  // namespace engine
