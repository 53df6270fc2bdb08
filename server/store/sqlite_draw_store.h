// The draws in a SQLite file (WAL mode, so that readers never wait for the writer): one machine,
// and the operator's commands beside the service on the same file.
#pragma once

#include "server/store/draw_store.h"

#include <memory>
#include <string>
#include <string_view>

namespace k3 {

// Opens or creates the file; nullptr and a message when it cannot be opened for writing or
// holds tables of a later schema version, or is recorded for another source than a non-empty
// source (openDrawStore).
std::unique_ptr<DrawStore> openSqliteDrawStore(const std::string& path, std::string& error,
                                               std::string_view source);

}  // namespace k3
