#pragma once
#include <string>

// kestrow-content uids DIR: gives every template instance in DIR/scenes/*.json that has no
// "uid" a new one, unique across all scene files. Existing uids are never changed; repeated
// ones are reported. Returns the process exit code.
int FillSceneUids(const std::string& dir);
