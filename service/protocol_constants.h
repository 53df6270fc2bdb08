// Numbers the window and the draw service agree on: the application id and the ports of the two
// init endpoints.
#pragma once

#include <cstdint>

namespace k3 {

inline constexpr int32_t kServiceAppId = 2113;
// The primary init endpoint listens on this port of the service host.
inline constexpr int kPrimaryInitPort = 19300;
// The local fallback endpoint, which is where k3drawd listens unless told otherwise.
inline constexpr int kFallbackInitPort = 19200;

}  // namespace k3
