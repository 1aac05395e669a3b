// The navigation bar follows the record manager through its events: the managers file wires nothing
// between them by hand.
#include "GameManagers.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

TEST(NavigationBarTest, TheBarShowsTheCountdownAndOpensTheRefillBoxWhenEnergyIsMissing) {
    engine::Engine engine;
    engine.Scenes().CreateScene("First");
    auto managers = GameManagers::Load();
    ASSERT_NE(managers.gnb, nullptr);

    Ctrl_UserData::OnEnergyCountdown.Raise(std::string("04:59"));
    EXPECT_EQ(managers.gnb->EnergyTimeText(), "04:59");
    Ctrl_UserData::OnEnergyCountdown.Raise(std::nullopt);
    EXPECT_EQ(managers.gnb->EnergyTimeText(), "");

    EXPECT_FALSE(managers.gnb->IsRefillEnergyBoxShown());
    managers.user->MissEnergyMessage();
    EXPECT_TRUE(managers.gnb->IsRefillEnergyBoxShown());
}
