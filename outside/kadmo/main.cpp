// The data modeller host program: `kadmo <model file>` loads the model, registers with the model
// access library, registers its local COM server's class object, and then serves its command
// channel on standard input and output (see host_commands.h) until "quit" or the end of the input.
#include <iostream>
#include <string>

#include "outside/kadmo/host_commands.h"
#include "outside/kadmo/kadmo_host.h"
#include "outside/kadmo/model_server.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: kadmo <model file>\n";
        return 2;
    }
    kadmo::Host host;
    std::string error;
    if (!host.Open(argv[1], &error)) {
        std::cout << "error " << error << std::endl;
        return 1;
    }
    CoInitialize(nullptr);
    std::string line, answer;
    {
        const kadmo::ModelServerRegistration server;
        std::cout << "ready" << std::endl;
        while (std::getline(std::cin, line)) {
            const bool more = kadmo::RunCommand(line, &answer);
            std::cout << answer << std::endl;
            if (!more) break;
        }
    }
    CoUninitialize();
    return 0;
}
