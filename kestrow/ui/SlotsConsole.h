#pragma once

namespace Kestrow {

// The slot panels' console op (move_item); registered at start-up and again by GameSetup::Install.
class SlotsConsole {
public:
    static void Register();
};

}  // namespace Kestrow
