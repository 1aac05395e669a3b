#pragma once

#include "engine/core/Awaitables.h"
#include "engine/core/ContentFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/TaskScheduler.h"
#include "engine/novel/Cast.h"
#include "engine/novel/CommandRegistry.h"
#include "engine/novel/NovelEngine.h"
#include "engine/novel/ScriptParser.h"
#include "engine/platform/DataFolder.h"
#include "support/RunTask.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace novel_test {

// Two characters and two backgrounds, enough for every fragment the tests play.
inline const char* kCastJson = R"({
  "characters": {
    "tilda": {"name": "Tilda", "color": "#e57a96",
              "expressions": {"neutral": "test/tilda", "smile": "test/tilda_smile"}},
    "picco": {"name": "Picco", "color": "#6fb0de", "expressions": {"neutral": "test/picco"}},
    "girl": {"name": "Little girl"}
  },
  "backgrounds": {"hill": "test/hill", "attic": "test/attic"}
})";

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A real engine on its virtual clock with a novel engine reading a folder of its own.
class NovelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DataFolder::SetPath(folder.Path() / "data");
        WriteFile(folder.Path() / "novel" / "cast.json", kCastJson);
    }

    // Writes a script into the folder; call before Start().
    void AddScript(const std::string& relative, const std::string& text) {
        WriteFile(folder.Path() / "novel" / relative, text);
    }

    engine::novel::NovelEngine& Start() {
        novel = &engine::novel::NovelEngine::Get();
        novel->SetFolder(folder.Path() / "novel");
        Await(novel->Initialize());
        return *novel;
    }

    // Runs a task to its end on the engine's frames.
    void Await(engine::Task task, int maxFrames = 600) { ASSERT_TRUE(RunTaskToEnd(engine, std::move(task), maxFrames)); }

    std::shared_ptr<const engine::novel::Playlist> Parse(const std::string& text, const std::string& name = "test") {
        return engine::novel::ScriptParser(novel->GetCast(), engine::novel::CommandRegistry::Instance())
            .Parse(text, name, name + ".novel");
    }

    TempFolder folder;
    engine::Engine engine;
    engine::novel::NovelEngine* novel = nullptr;
};

} // namespace novel_test
