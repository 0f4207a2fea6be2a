#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound in memory: mono float samples in -1..1.
struct AudioClip {
    std::string name;
    int sample_rate = 22050;
    std::vector<float> samples;
    float Length() const { return sample_rate > 0 ? static_cast<float>(samples.size()) / sample_rate : 0; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
