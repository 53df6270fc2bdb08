// The named calls of the draw service, one function each.
#pragma once

#include "server/protocol/protocol_endpoint.h"

#include <cstddef>
#include <string>

namespace k3 {

class DrawFeed;

// Most draws one "select_draw" call returns.
inline constexpr int kMaxSelectCount = 500;
// Most keys one "getforecast" call may name, so that one call is one bounded store read.
inline constexpr size_t kMaxForecastKeys = 100;

// The calls "init", "getInit", "newestdraw", "select_draw", "select_draw_date" and
// "getforecast"; initData is the JSON text "init" answers with. The newest draw comes from the
// feed, which holds it; the others read through the feed's reader, from the recent draws it holds
// or the store. A read the store refused is answered with the service error StoreUnavailable,
// never with an empty table.
CallFunctions makeDrawFunctions(DrawFeed& feed, std::string initData);

}  // namespace k3
