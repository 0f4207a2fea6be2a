#pragma once
#include <string>

// kestrow-content uids DIR: gives every authored scene object in DIR/scenes/*.json that needs a
// uid and has none a new one, unique across all scene files.
//
// An object's uid may be written as the node's "uid" key, as its UniqueID component's
// "unique_id", or as a "fields": {"UniqueID": {"unique_id"}} override; all three are read. An
// object needs one when it carries a UniqueID (on the node or on its template's root), which is
// how the saved game tracks authored objects, or when it is selectable (a Selectable on the
// node or its template's root): such an object can be picked up, cut down or hidden, and the
// saved game records that by uid. Everything else (the player, the camera, the interface) has
// nothing saved under a scene uid and is left alone.
//
// Existing uids are never changed. Two objects with one uid, or one object whose places
// disagree, are reported with both places and nothing is written. Returns the exit code.
int FillSceneUids(const std::string& dir);
