// Every test of this binary runs with its own data folder, so the device settings land there.
#include "TestSupport.h"

#include "engine/platform/DataFolder.h"

#include <gtest/gtest.h>

namespace {

class DataFolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override { engine::DataFolder::SetPath(m_folder.Path()); }

private:
    TempFolder m_folder;
};

[[maybe_unused]] auto* const s_environment = ::testing::AddGlobalTestEnvironment(new DataFolderEnvironment);

} // namespace
