/*
 * Checks how settings are loaded from a file and how addresses are built from them.
 * DeploymentSettings::Current() is a shared object, so the fixture's destructor puts the defaults
 * back after each test. Without that, the base address set in the first test would reach the
 * second.
 */
#include "game/app/DeploymentSettings.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class DeploymentSettingsTest : public ::testing::Test {
protected:
    ~DeploymentSettingsTest() override { DeploymentSettings::Current() = DeploymentSettings(); }
    TempFolder folder;
};

} // namespace

TEST_F(DeploymentSettingsTest, TheShippedFileMeansTheEmbeddedBackendWithItsTimeEndpoint) {
    ASSERT_TRUE(DeploymentSettings::Load(std::string(LUMIVALE_CONTENT_DIR) + "/config/deployment.json"));
    auto& settings = DeploymentSettings::Current();
    EXPECT_TRUE(settings.UsesEmbeddedBackend());
    // The closing slash must not be doubled when /utc or /db is joined to it.
    settings.backend_base_url = "http://127.0.0.1:4100/";  // known once the embedded backend runs
    EXPECT_EQ(settings.TimeEndpointUrl(), "http://127.0.0.1:4100/utc");
    EXPECT_EQ(settings.DatabaseBaseUrl(), "http://127.0.0.1:4100/db");
    EXPECT_EQ(settings.Resolve("https://time.example.com/utc"), "https://time.example.com/utc");
}

TEST_F(DeploymentSettingsTest, AMissingOrMalformedFileIsLoggedAndKeepsTheDefaults) {
    LogCapture log;
    EXPECT_FALSE(DeploymentSettings::Load(folder.Path() / "absent.json"));
    EXPECT_TRUE(log.HasError("cannot read"));

    // The temporary stream closes at the end of this statement, so the file is complete when Load
    // reads it.
    std::ofstream(folder.Path() / "bad.json") << R"({"backend_base_url": 8080})";
    EXPECT_FALSE(DeploymentSettings::Load(folder.Path() / "bad.json"));
    EXPECT_TRUE(log.HasError("backend_base_url: expected a string, got number"));
    EXPECT_TRUE(DeploymentSettings::Current().UsesEmbeddedBackend());
    EXPECT_EQ(DeploymentSettings::Current().time_endpoint, "/utc");
}
