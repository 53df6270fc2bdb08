// The draw source's calls, made by the service client.
#pragma once

#include "draws/draw_service.h"
#include "service/service_client.h"

namespace k3 {

// Adapts the service client to DrawService by forwarding each call unchanged. It holds only a
// reference, so the client must outlive this object.
class ServiceDrawCalls final : public DrawService {
public:
    explicit ServiceDrawCalls(ServiceClient& client) : m_client(client) {}

    Result<std::string> probeNewestPeriod() override { return m_client.probeNewestPeriod(); }
    Result<std::vector<std::string>> newestDraw() override { return m_client.newestDraw(); }
    Result<DrawTable> selectDraw(int32_t count) override { return m_client.selectDraw(count); }

private:
    ServiceClient& m_client;
};

}  // namespace k3
