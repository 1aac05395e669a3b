/*
 * Decides what the heroine's contacts do to the run and drives her sideways sway, her skin and her
 * shield. Collisions and triggers both pass through OnContact, which collects stars and gems and
 * hands enemies to OnEnemyHit; there the shield, then the survival chance, then failure are tried
 * in that order. The shield flag lives in the game manager, while hideShieldStarted and hideTime
 * hold the countdown that Update runs until HideShield clears that flag. A new run relies on
 * InitForNewGame to re-arm the survival chance and drop a countdown left from the last one.
 */
#include "game/skydrift/CAngel.h"

#include "game/skydrift/CDataManager.h"
#include "game/skydrift/CEffectManager.h"
#include "game/skydrift/CEnemyBase.h"
#include "game/skydrift/CGameManager.h"
#include "game/skydrift/CGamePipeLineManager.h"
#include "game/skydrift/CPartyManager.h"
#include "game/skydrift/FlightSfx.h"
#include "game/skydrift/RootManager.h"
#include "game/skydrift/SkinItem.h"

#include "game/data/user_Episode1.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/Tweens.h"

#include <random>

namespace Skydrift {

namespace {
// The generator is seeded once, on the first call, and kept for later draws.
float DefaultRandomValue() {
    static std::mt19937 rng{std::random_device{}()};
    return std::uniform_real_distribution<float>(0.f, 1.f)(rng);
}

// The flight object a contact is with: on the collider's object or on the body it belongs to.
CObjectBase* ObjectOf(engine::GameObject* other) {
    if (!other) return nullptr;
    return other->GetComponentInParent<CObjectBase>();
}

// Switching off before on gives an effect that is already active a fresh activation, so it can be
// shown again on a second break.
void Restart(engine::GameObject* effect) {
    if (!effect) return;
    effect->SetActive(false);
    effect->SetActive(true);
}
} // namespace

void CAngel::Awake() {
    instance = this;
    CObjectBase::Awake();
    UpdateSkin();
}

void CAngel::Init() {
    m_ObjectType = eType::ANGEL;
    RestoreTilda();
}

void CAngel::UpdateSkin() {
    user_Episode1* record = RootManager::Exists() ? RootManager::Episode1() : nullptr;
    if (!record) {
        if (defaultSkinObject) defaultSkinObject->SetActive(true);
        return;
    }
    // Without a dress she would not be seen at all: the default dress stands in for an unknown one.
    SkinItem::WearOrDefault(skinItems, "Dress:", record->EquipedSkinTildaDress, defaultSkinObject);
    SkinItem::Wear(skinItems, "Acc:", record->EquipedSkinTildaAccessory);
    SkinItem::Wear(skinItems, "Effect:", record->EquipedSkinTildaEffect);
}

// The tween goes first: the endless sway would otherwise go on moving x after it is set to 0.
// Height and depth are kept.
void CAngel::RestoreTilda() {
    engine::Transform* transform = GetTransform();
    engine::Tweens::Kill(transform);
    engine::Vec3 position = transform->Position();
    transform->SetPosition({0, position.y, position.z});
}

void CAngel::StartFly() {
    RestoreTilda();
    // She sways between x = 0 and x = 5, 1.5 seconds each way, with no end. RestoreTilda above
    // supplies the start at 0 and keeps a repeated call from stacking a second tween.
    engine::Tweens::MoveX(GetTransform(), 5, 1.5f).SetEase(engine::Ease::InOutQuad).SetLoops(-1, engine::LoopType::Yoyo);
    // Endless mode starts counting the distance here.
}

void CAngel::CheckForShield() {
    CGameManager* game = CGameManager::Instance();
    const bool shown = game && game->shieldEquiped;
    if (shield) shield->SetActive(shown);
    if (shown) PlayFlightSfx("shield");
}

void CAngel::InitForNewGame() {
    collisionChancesChecked = false;
    hideShieldStarted = false;
    hideTime = 0;
    if (shieldDestruction) shieldDestruction->SetActive(false);
}

// A hit during the countdown leaves it running, so more enemies cannot prolong the shield.
void CAngel::StartShieldDuration() {
    if (hideShieldStarted) return;
    hideTime = 0;
    hideShieldStarted = true;
}

void CAngel::Update() {
    if (!hideShieldStarted) return;
    hideTime += engine::Time::DeltaTime();
    // The shield stays equipped until this moment, so with the default 0.5 seconds it absorbs
    // every enemy met in the half second after the first hit.
    if (hideTime >= shieldDuration) HideShield();
}

void CAngel::HideShield() {
    hideShieldStarted = false;
    if (shield) shield->SetActive(false);
    Restart(shieldDestruction);
    if (CGameManager* game = CGameManager::Instance()) game->shieldEquiped = false;
}

void CAngel::OnCollisionEnter2D(const engine::Collision2D& collision) { OnContact(collision.gameObject); }

void CAngel::OnTriggerEnter2D(engine::Collider2D* other) { OnContact(other ? other->GetGameObject() : nullptr); }

void CAngel::OnContact(engine::GameObject* other) {
    CObjectBase* object = ObjectOf(other);
    // An object already removed can still report a contact; skipping it keeps a pickup from being
    // collected twice.
    if (!object || object->IsDestroyed()) return;
    switch (object->ObjectType()) {
    case eType::STAR:
    case eType::GEM:
        // A coin counts itself as it goes; a gem's count joins it with the pickups.
        static_cast<CEnemyBase*>(object)->RemoveEvent();
        break;
    case eType::ENEMY: OnEnemyHit(*object); break;
    default: break;
    }
}

void CAngel::OnEnemyHit(CObjectBase& enemy) {
    // A run that has ended takes no more hits (a hit in the step she crossed the goal line).
    CPartyManager* party = CPartyManager::Instance();
    if (!party || party->State() != CPartyManager::eState::GAMEPLAY) return;
    CGameManager* game = CGameManager::Instance();
    // The shield is tested before the chance, so a hit it absorbs does not use up the run's single
    // survival draw.
    if (game && game->shieldEquiped) {
        if (!hideShieldStarted) PlayFlightSfx("shield_break");
        StartShieldDuration();
        enemy.RemoveWhenUseBomb();
        return;
    }
    bool survives = false;
    if (!collisionChancesChecked) {
        CDataManager* data = CDataManager::Instance();
        float chance = data ? data->ColSurviveChancesPerLevel() : 0.f;
        // Set whatever the draw gives: the first unshielded hit gets a draw, and later ones in the
        // same run fail at once.
        collisionChancesChecked = true;
        float draw = RandomValue ? RandomValue() : DefaultRandomValue();
        // The test for 0 matters because a draw of exactly 0 would pass the comparison. With a
        // chance of 0.25, a draw of 0.2 survives and 0.3 does not.
        survives = chance != 0 && draw <= chance;
    }
    if (survives) {
        PlayFlightSfx("shield_break");
        Restart(shieldDestruction);
        enemy.RemoveWhenUseBomb();
        return;
    }
    PlayFlightSfx("hit");
    // The effect takes her position before RestoreTilda moves her back to x = 0, so it appears
    // where she was hit.
    if (CEffectManager* effects = CEffectManager::Instance()) effects->CreateHitEffect(GetTransform()->Position());
    RestoreTilda();
    CGamePipeLineManager::Instance().SetState(CGamePipeLineManager::eState::FAILED);
    // Endless mode stops counting the distance here.
}

void CAngel::Fields(engine::FieldVisitor& v) {
    v.Field("defaultSkinObject", defaultSkinObject);
    v.Field("skinItems", skinItems);
    v.Field("shield", shield);
    v.Field("shieldDestruction", shieldDestruction);
    v.Field("shieldDuration", shieldDuration);
}

} // namespace Skydrift
