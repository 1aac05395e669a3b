/*
 * Gives a running test its own directory under the system's temporary path and points the engine's
 * content folder at it until the object is destroyed. The directory name joins suite, test and
 * process id, so parallel runs do not share files.
 */
#pragma once

#include "engine/core/ContentFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

// A content folder of its own for one test: files written into it, removed afterwards.
class TempContent {
public:
    TempContent() {
        // Test info exists only while a test runs, so create this in a test or as a fixture
        // member.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = std::filesystem::temp_directory_path() /
                 ("lumivale-content-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                  std::to_string(::getpid()));
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        engine::ContentFolder::SetPath(m_root);
    }
    ~TempContent() {
        engine::ContentFolder::SetPath({});
        std::filesystem::remove_all(m_root);
    }
    std::filesystem::path Write(const std::string& relative, const std::string& text) const {
        auto path = m_root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
        return path;
    }
    const std::filesystem::path& Root() const { return m_root; }

private:
    std::filesystem::path m_root;
};
