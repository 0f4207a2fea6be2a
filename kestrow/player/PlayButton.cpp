/*
 * Makes Play reachable by name for UI buttons during static initialization; when called, Play
 * sends the game to the scene named in the component's field.
 */
#include "kestrow/player/PlayButton.h"

#include "engine/scene/Reflection.h"
#include "engine/ui/UiMethods.h"
#include "kestrow/game/TheGame.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(PlayButton);

namespace {
const bool kPlayButtonWired = [] {
    engine::UiMethods::Add<PlayButton>("PlayButton", "Play", &PlayButton::Play);
    return true;
}();
}  // namespace

void PlayButton::Reflect(engine::TypeBuilder& t) { t.Field("scene", &PlayButton::scene); }

void PlayButton::Play() { TheGame::GoToScene(scene); }

}  // namespace Kestrow
