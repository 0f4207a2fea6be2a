#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kestrow/data/AssetRef.h"
#include "kestrow/data/ContentProblem.h"
#include "kestrow/data/DataAsset.h"

namespace Kestrow {

// Where a record names a template, sprite, sound or action, for the content check.
struct AssetUse {
    std::string file, record, field;
    const AssetRef* ref = nullptr;  // inside one of the records
};

// Catalog records read from JSON files, linked by id, in load order.
struct CatalogContents {
    std::vector<std::unique_ptr<DataAsset>> records;
    std::vector<ContentProblem> problems;
    std::vector<AssetUse> assets;
};

// Turns catalog JSON into records. A file holds an array of record objects, each naming its
// "kind"; records refer to each other by id and are linked once every file has been read, so
// a file may refer to records of a later one. Files are read in the order given (callers sort
// them), records in file order: that order decides which of two equal ids wins.
class CatalogReader {
public:
    // files: (path shown in messages, JSON text).
    static CatalogContents Read(const std::vector<std::pair<std::string, std::string>>& files);
    // Every *.json under dir (recursively), sorted by path.
    static std::vector<std::string> ListFiles(const std::string& dir);
};

}  // namespace Kestrow
