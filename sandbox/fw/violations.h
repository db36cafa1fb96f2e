#pragma once

#include <string>
#include <vector>

// The framework API server's vehicle registry: the cars on file with their
// owners and numbers, as `--help` lists them.
namespace sandbox::fw {

struct SampleCar {
    std::string owner;   // resident account
    std::string name;
    std::string plate;
    std::string frame;   // the whole frame number
    std::string engine;  // the whole engine number
    std::string summary;
};

const std::vector<SampleCar>& sampleCars();

}  // namespace sandbox::fw
