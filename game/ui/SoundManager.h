#pragma once

#include "game/ui/SoundManagerBase.h"

// A sound manager kind: each T keeps its own static instance, the latest initialised one.
template <typename T>
class SoundManager : public SoundManagerBase {
public:
    static inline engine::Ref<T> instance;

protected:
    void SetInstance() override { instance = static_cast<T*>(this); }
    void ClearInstance() override {
        if (instance.Get() == static_cast<T*>(this)) instance.Reset();
    }
};
