#pragma once

#include <vector>

namespace backend {

// A few descriptors held back while the process has plenty, and let go when it has none left, so
// that whatever must still open a file then can, while accepting waits for connections to close.
class SpareDescriptors {
public:
    explicit SpareDescriptors(int count);
    ~SpareDescriptors();
    SpareDescriptors(const SpareDescriptors&) = delete;
    SpareDescriptors& operator=(const SpareDescriptors&) = delete;

    void Release();
    // Takes back as many as it can.
    void Refill();

private:
    int m_count;
    std::vector<int> m_held;
};

} // namespace backend
