#pragma once

namespace engine {

// The language interface texts are shown in: 0 English, 1 Chinese. There is one such value
// per process; the game's language setting writes it and every text, in the engine or the
// game, reads it from here.
class TextLanguage {
public:
    static int Get();
    static void Set(int language);
};

}  // namespace engine
