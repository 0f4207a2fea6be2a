#pragma once
#include <string>

namespace engine::desktop {

// The freedesktop folders a desktop game writes to besides its data folder.
// $XDG_STATE_HOME/<app>, else ~/.local/state/<app>; empty when there is no home.
std::string StateDir(const std::string& app);
// The user's pictures folder (XDG_PICTURES_DIR, from the environment or user-dirs.dirs) when it
// exists and is not the home folder itself; empty otherwise.
std::string PicturesDir();

}  // namespace engine::desktop
