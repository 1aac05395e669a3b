// The remote asset catalogue against a real lumivale-server on a loopback port: download sizes,
// progress, the cache, hash checks, the address rewrite and a server that goes away.
#include "engine/assets/AssetCatalog.h"
#include "engine/assets/CatalogAssetOperation.h"
#include "engine/assets/CatalogBuilder.h"
#include "engine/assets/CatalogLoadOperation.h"
#include "engine/assets/CatalogPublisher.h"
#include "engine/assets/CatalogSceneOperation.h"
#include "engine/assets/DownloadOperation.h"
#include "engine/assets/DownloadSizeOperation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Scene.h"
#include "tests/support/TempFolder.h"

#include "backend/server/EmbeddedServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

using namespace engine;

namespace {

// Keys are names of their own and need not resemble files; catalog/keys.json ties each to its
// scene.
const std::string kHome = "Assets/Game/3)Scenes/Home";
const std::string kGame = "Assets/Game/3)Scenes/Game";
const std::string kBig = "Assets/Test/Big";
// With the scene file this makes thirteen downloads, far more than the two that run at once, so a
// server stopped early leaves some waiting.
constexpr int kBigParts = 12;

// A small content folder with a catalogue: two scenes sharing a template, a template asset, a story
// script found by a folder rule, and a scene that needs twelve large templates.
class CatalogContent {
public:
    CatalogContent() {
        // The folder rule maps a whole family of keys: "Novel/Scripts/EP01000" becomes
        // novel/EP01000.txt, without an entry of its own.
        Write("catalog/keys.json", R"({
            "keys": {")" + kHome + R"(": {"scene": "Home.json"}, ")" + kGame + R"(": {"scene": "Game.json"},
                     "shopBoard": {"template": "Test/Board"}, ")" + kBig + R"(": {"scene": "Big.json"}},
            "folders": [{"prefix": "Novel/Scripts/", "folder": "novel", "extension": ".txt"}]})");
        // The card is nested under a root here but is a root itself in Game.json, so templates
        // have to be found at either depth.
        Write("scenes/Home.json", R"({"roots": [{"name": "HomeRoot", "children": [{"template": "Test/Card"}]}]})");
        Write("scenes/Game.json", R"({"roots": [{"name": "GameRoot"}, {"name": "Card", "template": "Test/Card"}]})");
        Write("templates/Test/Card.json", R"({"name": "Card", "tag": "Shared"})");
        Write("templates/Test/Board.json", R"({"name": "Board", "children": [{"name": "Tiles"}]})");
        Write("novel/EP01000.txt", "The first chapter.\n");
        std::string big = R"({"roots": [)";
        for (int i = 1; i <= kBigParts; ++i) {
            big += std::string(i > 1 ? "," : "") + R"({"template": "Big/Part)" + std::to_string(i) + R"("})";
            // Every part is 256 KiB of a different letter, so the twelve files differ in content
            // and the whole takes about 3 MiB to fetch.
            Write("templates/Big/Part" + std::to_string(i) + ".json",
                  R"({"name": "Part", "tag": ")" + std::string(256 * 1024, 'a' + i) + R"("})");
        }
        Write("scenes/Big.json", big + "]}");
        Publish();
    }

    // Written as binary, so line ends are not converted and sizes match on every platform.
    void Write(const std::string& relative, const std::string& text) const {
        auto path = Content() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // A function of its own because ASSERT cannot be used in a constructor. Tests call it again
    // after changing or spoiling files.
    void Publish() const { ASSERT_TRUE(CatalogBuilder::Build(Content(), Served()).Ok()); }

    std::filesystem::path Content() const { return m_folder.Path() / "content"; }
    // Where the server's asset root keeps this build's catalogue.
    std::filesystem::path Served() const { return Content() / "assets" / "catalog" / "Android" / "1"; }
    // The published copy. Spoiling it leaves the source under Content() as it was.
    std::filesystem::path ServedFile(const std::string& relative) const { return Served() / "files" / relative; }
    // Folders made here lie beside the content, so caches and server data do not mix with what is
    // published.
    std::filesystem::path Folder(const std::string& name) const { return m_folder.Path() / name; }

private:
    TempFolder m_folder;
};

class AssetCatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server comes first, since the address rewrite needs its base URL.
        StartServer();
        AssetCatalog::Settings settings;
        settings.cacheFolder = content.Folder("cache");
        // Kept low so that the large scene's files queue up instead of all being in flight
        // together.
        settings.parallelDownloads = 2;
        catalog = &engine.AddSystem<AssetCatalog>(settings);
        PointAt(server->BaseUrl());
    }

    // The content folder is the server's asset root, so Served() answers under
    // /assets/catalog/Android/1. A restarted server may have another address, so PointAt has to
    // follow.
    void StartServer() { server = backend::EmbeddedServer::Start(content.Folder("server").string(), content.Content().string()); }

    // The rewrite an app installs: "baseUrl" becomes its catalogue's address on that server.
    void PointAt(const std::string& serverUrl) {
        const std::string base = serverUrl + "/assets/catalog/Android/1";
        catalog->SetLocationTransform([this, base](const std::string& id) {
            // Notes the location before the rewrite, so expected lists do not depend on the port.
            locations.push_back(id);
            std::string address = id;
            // Seven is the length of "baseUrl". A location without it passes through unchanged.
            if (auto at = address.find("baseUrl"); at != std::string::npos) address.replace(at, 7, base);
            return address;
        });
    }

    // Frames on the virtual clock while the server answers in real time.
    template <typename Operation>
    bool Finish(const std::shared_ptr<Operation>& operation, const std::function<void()>& eachFrame = {}) {
        // A limit in real time, so an operation that hangs fails the test instead of blocking the
        // run.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!operation->IsDone() && std::chrono::steady_clock::now() < end) {
            engine.Frame();
            // Called after the frame, so its last call already sees the finished operation.
            if (eachFrame) eachFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Done covers failure as well as success, so callers must still check how it ended.
        return operation->IsDone();
    }

    // Gives the bytes still to be fetched for these keys. Asking fetches no content files, so it
    // can be used before and after a download to compare.
    std::int64_t SizeOf(std::vector<std::string> keys) {
        auto size = catalog->GetDownloadSize(std::move(keys));
        EXPECT_TRUE(Finish(size));
        EXPECT_TRUE(size->Succeeded()) << size->Error();
        return size->Size();
    }

    // Measures the source file, not the served copy, so expected sizes do not come from the
    // catalogue under test.
    std::int64_t FileSize(const std::string& relative) const {
        return static_cast<std::int64_t>(std::filesystem::file_size(content.Content() / relative));
    }

    // Declared first and so destroyed last: the server and the catalogue's cache work in its
    // folders.
    CatalogContent content;
    std::unique_ptr<backend::EmbeddedServer> server;
    Engine engine;
    // Points to the system held by the engine above, and is valid as long as that engine.
    AssetCatalog* catalog = nullptr;
    std::vector<std::string> locations;
};

} // namespace

TEST_F(AssetCatalogTest, SizesCountWhatIsMissingOnceAndACachedKeyLoadsWithoutTheServer) {
    const auto home = FileSize("scenes/Home.json"), game = FileSize("scenes/Game.json");
    const auto card = FileSize("templates/Test/Card.json");
    // Home.json names the card, so the key's size covers both files.
    EXPECT_EQ(SizeOf({kHome}), home + card);
    EXPECT_EQ(SizeOf({kHome, kGame}), home + game + card) << "the shared template counts once";

    auto download = catalog->DownloadDependencies({kHome});
    std::vector<float> progress;
    // Progress is noted after every frame and checked below to never fall back.
    ASSERT_TRUE(Finish(download, [&] { progress.push_back(download->Progress()); }));
    ASSERT_TRUE(download->Succeeded()) << download->Error();
    EXPECT_EQ(download->DownloadedBytes(), home + card);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(download->Progress(), 1.f);
    EXPECT_EQ(SizeOf({kHome}), 0) << "a cached key has nothing left to download";
    EXPECT_EQ(SizeOf({kGame}), game) << "what Home brought is cached for Game too";

    // An unknown key does not throw or hang: the operation finishes with an error that names the
    // key.
    auto unknown = catalog->GetDownloadSize({"Assets/NoSuchScene"});
    ASSERT_TRUE(Finish(unknown));
    EXPECT_NE(unknown->Error().find("no key 'Assets/NoSuchScene'"), std::string::npos) << unknown->Error();

    // The server goes; a fresh catalogue object (a new start) still loads the cached key.
    server.reset();
    catalog->Reload();
    auto load = catalog->LoadScene(kHome, LoadSceneMode::Single, true);
    ASSERT_TRUE(Finish(load));
    ASSERT_TRUE(load->Succeeded()) << load->Error();
    ASSERT_NE(load->GetScene(), nullptr);
    // The scene carries its key as its name, not the name of its JSON file.
    EXPECT_EQ(load->GetScene()->Name(), kHome);
    GameObject* root = load->GetScene()->FindRoot("HomeRoot");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->Children().size(), 1u);
    EXPECT_EQ(root->Children()[0]->Tag(), "Shared") << "the template came with the key";
}

TEST_F(AssetCatalogTest, ASceneKeyWaitsForActivationAndReleasingUnloadsIt) {
    // The last argument asks for the files to be loaded without opening the scene.
    auto load = catalog->LoadScene(kGame, LoadSceneMode::Additive, false);
    ASSERT_TRUE(Finish(load));
    ASSERT_TRUE(load->Succeeded()) << load->Error();
    // Gives a scene that should be held back several frames in which it could wrongly appear.
    engine.RunFrames(3);
    EXPECT_EQ(load->GetScene(), nullptr) << "held back until activated";
    // Activation is an operation of its own and has to be waited for too.
    auto activation = load->Activate();
    ASSERT_TRUE(Finish(activation));
    ASSERT_NE(load->GetScene(), nullptr);
    EXPECT_NE(load->GetScene()->FindRoot("Card"), nullptr);

    // Unloading is complete after the next frame, and the handle then gives null instead of
    // pointing to a scene that is gone.
    catalog->UnloadScene(*load);
    engine.Frame();
    EXPECT_EQ(load->GetScene(), nullptr);
    EXPECT_EQ(engine.Scenes().FindScene(kGame), nullptr);
}

TEST_F(AssetCatalogTest, TemplateAndFileKeysLoadAsAssets) {
    auto board = catalog->LoadAsset("shopBoard");
    ASSERT_TRUE(Finish(board));
    ASSERT_TRUE(board->Succeeded()) << board->Error();
    ASSERT_NE(board->Prototype(), nullptr);
    // The prototype is a pattern kept inactive; what goes into the scene is a copy.
    GameObject* copy = Instantiate(board->Prototype());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Board");
    EXPECT_TRUE(copy->ActiveInHierarchy()) << "the prototype never is; its copies are";

    // Found through the folder rule, and the text arrives byte for byte, final newline included.
    auto script = catalog->LoadAsset("Novel/Scripts/EP01000");
    ASSERT_TRUE(Finish(script));
    ASSERT_TRUE(script->Succeeded()) << script->Error();
    EXPECT_EQ(script->Text(), "The first chapter.\n");

    // The key exists but stands for a template, so asking for a scene has to fail.
    auto wrongType = catalog->LoadScene("shopBoard", LoadSceneMode::Additive, true);
    ASSERT_TRUE(Finish(wrongType));
    EXPECT_TRUE(wrongType->Failed());
}

TEST_F(AssetCatalogTest, ACorruptedOrTruncatedDownloadIsRejectedNeverCachedNorLoaded) {
    struct Case {
        const char* name;
        std::function<std::string(std::string)> spoil;
        const char* reported;
    };
    // Flipping one bit in the middle keeps the size, so only the hash can show it. Dropping nine
    // bytes shows in the size, which gives a different message.
    const Case cases[] = {
        {"corrupted", [](std::string text) { text[text.size() / 2] ^= 0x20; return text; }, "is damaged"},
        {"truncated", [](std::string text) { return text.substr(0, text.size() - 9); }, "is truncated"},
    };
    const auto served = content.ServedFile("templates/Test/Card.json");
    std::string original;
    {
        std::ifstream in(served, std::ios::binary);
        original.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases start from the good text. The temporary stream closes at the end of this
        // statement, so the file is complete before anything asks for it.
        std::ofstream(served, std::ios::binary | std::ios::trunc) << c.spoil(original);
        // Taken before the load: the first round counts the scene and the card, the second the
        // card alone, because the good scene file was kept.
        const auto before = SizeOf({kHome});

        auto load = catalog->LoadScene(kHome, LoadSceneMode::Single, true);
        ASSERT_TRUE(Finish(load));
        ASSERT_TRUE(load->Failed());
        EXPECT_NE(load->Error().find("'templates/Test/Card.json'"), std::string::npos) << load->Error();
        EXPECT_NE(load->Error().find(c.reported), std::string::npos) << load->Error();
        // One bad file stops the whole scene, even though its own JSON arrived intact.
        EXPECT_EQ(engine.Scenes().FindScene(kHome), nullptr);
        EXPECT_EQ(SizeOf({kHome}), FileSize("templates/Test/Card.json")) << "only the good file was kept";
        EXPECT_GT(before, 0);
    }

    std::ofstream(served, std::ios::binary | std::ios::trunc) << original;
    // Works without a reload, so a rejected download leaves nothing behind that would block the
    // next try.
    auto retry = catalog->LoadScene(kHome, LoadSceneMode::Single, true);
    ASSERT_TRUE(Finish(retry));
    EXPECT_TRUE(retry->Succeeded()) << retry->Error();
}

TEST_F(AssetCatalogTest, AFileDamagedInTheCacheIsFetchedAgainBeforeLoading) {
    auto download = catalog->DownloadDependencies({kGame});
    ASSERT_TRUE(Finish(download));
    ASSERT_TRUE(download->Succeeded()) << download->Error();
    const auto& file = catalog->Document()->files.at("scenes/Game.json");
    {
        // Same size, other bytes: only the hash can tell.
        std::fstream cached(catalog->Cache().PathOf(file), std::ios::in | std::ios::out | std::ios::binary);
        // Replaces the first letter of "roots". The stream closes with the block, so the change is
        // on disk before the catalogue looks.
        cached.seekp(2);
        cached.put('#');
    }
    // The size query does not notice the changed byte and still counts the file as cached. It is
    // the load that finds the damage and fetches the file again.
    EXPECT_EQ(SizeOf({kGame}), 0);
    auto load = catalog->LoadScene(kGame, LoadSceneMode::Single, true);
    ASSERT_TRUE(Finish(load));
    ASSERT_TRUE(load->Succeeded()) << load->Error();
    EXPECT_NE(load->GetScene()->FindRoot("GameRoot"), nullptr);
}

TEST_F(AssetCatalogTest, EveryLocationGoesThroughTheAddressRewrite) {
    ASSERT_TRUE(Finish(catalog->DownloadDependencies({kHome})));
    // The small hash file is asked for first, then the catalogue, then the scene and the template
    // it needs.
    EXPECT_EQ(locations, (std::vector<std::string>{"baseUrl/catalog.hash", "baseUrl/catalog.json",
                                                   "baseUrl/files/scenes/Home.json", "baseUrl/files/templates/Test/Card.json"}));

    // Moved to another server: the rewrite alone decides where the catalogue and files come from.
    auto old = std::move(server);
    StartServer();
    PointAt(server->BaseUrl());
    old.reset();
    auto reload = catalog->Reload();
    ASSERT_TRUE(Finish(reload));
    EXPECT_TRUE(reload->Succeeded() && reload->FromCache()) << "same catalogue hash: the cached copy serves";
    // The card is cached from Home, so this needs Game.json from the new server.
    auto download = catalog->DownloadDependencies({kGame});
    ASSERT_TRUE(Finish(download));
    EXPECT_TRUE(download->Succeeded()) << download->Error();

    // Without the rewrite there is nowhere to ask: the cached catalogue serves, and without one it fails.
    catalog->SetLocationTransform(nullptr);
    auto cached = catalog->Reload();
    ASSERT_TRUE(Finish(cached));
    EXPECT_TRUE(cached->Succeeded() && cached->FromCache()) << cached->Error();
    // With no rewrite and no cached catalogue there is nothing left to read, so the reload has to
    // fail.
    catalog->Cache().Clear();
    auto unset = catalog->Reload();
    ASSERT_TRUE(Finish(unset));
    EXPECT_NE(unset->Error().find("address rewrite hook is not set"), std::string::npos) << unset->Error();
}

// The embedded backend's start: the catalogue is published and put into the device cache with all its
// files, so scenes load before the game knows where its catalogue is served.
TEST_F(AssetCatalogTest, APublishedCacheLoadsScenesWithNothingToDownloadAndNoAddress) {
    content.Write("backend/AddressBaseUrl.json", R"({"Android": {"1": "catalog/Android/1"}})");
    // Publishes straight into the folder the fixture's catalogue uses as its cache, which is why
    // the files are found without a download.
    ASSERT_TRUE(CatalogPublisher::Publish(content.Content(), content.Folder("published"), content.Folder("cache")).Ok());
    // Server and rewrite both go before the first request, so whatever loads below comes from the
    // cache.
    server.reset();
    catalog->SetLocationTransform(nullptr);
    catalog->Reload();
    EXPECT_EQ(SizeOf({kHome, kGame, kBig}), 0);
    auto load = catalog->LoadScene(kGame, LoadSceneMode::Single, true);
    ASSERT_TRUE(Finish(load));
    ASSERT_TRUE(load->Succeeded()) << load->Error();
    EXPECT_NE(load->GetScene()->FindRoot("GameRoot"), nullptr);
}

TEST_F(AssetCatalogTest, ACatalogueThatDoesNotMatchItsHashIsRefused) {
    // A trailing space leaves the JSON valid, so the comparison with the published hash is what
    // refuses it.
    std::ofstream(content.Served() / "catalog.json", std::ios::app) << " ";
    auto size = catalog->GetDownloadSize({kHome});
    ASSERT_TRUE(Finish(size));
    ASSERT_TRUE(size->Failed());
    EXPECT_NE(size->Error().find("does not match its hash"), std::string::npos) << size->Error();
    EXPECT_EQ(catalog->Document(), nullptr);

    // Writes a matching pair again. No Reload follows: the failed attempt left no document, so the
    // next request fetches one.
    content.Publish();
    EXPECT_GT(SizeOf({kHome}), 0) << "the next request loads the catalogue again";
}

TEST_F(AssetCatalogTest, AServerThatGoesAwayMidDownloadFailsClearlyAndARetryFetchesTheRest) {
    const auto total = SizeOf({kBig});
    auto download = catalog->DownloadDependencies({kBig});
    ASSERT_TRUE(Finish(download, [&] {
        // Stops the server after the first finished file, while others are in flight or still
        // waiting.
        if (server && download->DownloadedFiles() > 0) server.reset();
    }));
    ASSERT_TRUE(download->Failed()) << "more files were left than transfers in flight";
    EXPECT_NE(download->Error().find("failed"), std::string::npos) << download->Error();
    EXPECT_NE(download->Error().find("templates/Big/Part"), std::string::npos) << download->Error();
    // Needs no server, because the catalogue is already loaded and the cache tells what is there.
    const auto left = SizeOf({kBig});
    EXPECT_GT(left, 0);
    EXPECT_LT(left, total) << "what arrived before the server went stays cached";

    StartServer();
    PointAt(server->BaseUrl());
    auto retry = catalog->DownloadDependencies({kBig});
    ASSERT_TRUE(Finish(retry));
    ASSERT_TRUE(retry->Succeeded()) << retry->Error();
    // Exactly what was missing is fetched, so files that arrived before the stop are not
    // downloaded twice.
    EXPECT_EQ(retry->DownloadedBytes(), left);
    EXPECT_EQ(SizeOf({kBig}), 0);
}

TEST(CatalogBuilderTest, ReportsWhatIsMissingAndRebuildsOnlyWhatChanged) {
    CatalogContent content;
    // CatalogContent has already published once, so this second build has nothing to write.
    auto again = CatalogBuilder::Build(content.Content(), content.Served());
    ASSERT_TRUE(again.Ok());
    EXPECT_EQ(again.filesWritten, 0) << "nothing changed";

    // Without the card the key needs its scene alone, so its file list shrinks along with the one
    // rewritten file.
    content.Write("scenes/Game.json", R"({"roots": [{"name": "GameRoot"}]})");
    auto changed = CatalogBuilder::Build(content.Content(), content.Served());
    ASSERT_TRUE(changed.Ok());
    EXPECT_EQ(changed.filesWritten, 1);
    EXPECT_EQ(changed.document.keys.at(kGame).files, std::vector<std::string>{"scenes/Game.json"});

    // Home still needs the card, so that stays, while Game.json no longer belongs to any key and
    // is removed.
    content.Write("catalog/keys.json", R"({"keys": {"A": {"scene": "Home.json"}}})");
    auto fewer = CatalogBuilder::Build(content.Content(), content.Served());
    ASSERT_TRUE(fewer.Ok());
    EXPECT_FALSE(std::filesystem::exists(content.ServedFile("scenes/Game.json"))) << "files no key needs are removed";
    EXPECT_TRUE(std::filesystem::exists(content.ServedFile("templates/Test/Card.json")));

    content.Write("scenes/Home.json", R"({"roots": [{"template": "Test/Missing"}]})");
    // Each key has a different mistake: a template that does not exist, an unknown type and a path
    // that leaves the content.
    content.Write("catalog/keys.json", R"({"keys": {"A": {"scene": "Home.json"}, "B": {"sound": "x"}, "C": {"file": "../x"}}})");
    // Collects errors instead of stopping at the first, and is given no output folder.
    auto broken = CatalogBuilder::Describe(content.Content());
    // Must hold before the entries are read by index. They come in key order: A, B, C.
    ASSERT_EQ(broken.errors.size(), 3u);
    EXPECT_EQ(broken.errors[0], "templates/Test/Missing.json: cannot be read");
    EXPECT_NE(broken.errors[1].find("unknown type 'sound'"), std::string::npos);
    EXPECT_NE(broken.errors[2].find("'../x' must be a path inside the content"), std::string::npos);
}
