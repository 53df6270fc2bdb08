// k3client: the service protocol from the command line, for operators and for diagnosing a
// user's connection.
#include "tools/k3client/client_command.h"

#include "platform/clock.h"
#include "service/init_endpoints.h"
#include "service/service_client.h"

#include <iostream>

int main(int argc, char** argv) {
    const k3::ClientArguments parsed =
        k3::parseClientArguments(k3::argumentsOf(argc, argv), k3::primaryInitUrl());
    if (parsed.stop) {
        return k3::finish(*parsed.stop);
    }
    const k3::ClientCommand& command = *parsed.command;
    k3::SystemClock clock;
    k3::ServiceClient client(clock);
    return k3::runClientCommand(command, client, std::cout, std::cerr);
}
