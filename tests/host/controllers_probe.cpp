// Starts the controllers the way the player does and says whether that worked; the launch test
// runs it by a relative name from another working directory.
#include "host/controllers.hpp"

#include <exception>
#include <iostream>

int main(int, char** argv) {
    std::cout << "Started as " << argv[0] << std::endl;
    try {
        velmora::Controllers controllers;
        std::cout << "Controllers ready" << std::endl;
        return 0;
    } catch (const std::exception& error) {
        std::cout << error.what() << std::endl;
        return 3;
    }
}
