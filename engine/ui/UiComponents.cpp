/*
 * Binds each UI component type to the name it is looked up by, and some of them to named methods
 * that can be called on an instance. The type and the string are separate, so renaming a class
 * leaves its registered name as it was.
 */
#include "engine/ui/UiComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ListViewCell.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/VerticalScrollbar.h"

namespace engine {

void RegisterUiComponents() {
    auto& registry = ComponentRegistry::Instance();
    registry.Register<RectTransform>("RectTransform");
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasScaler>("CanvasScaler");
    // `alpha` is a plain field without a setter to point at, so a lambda writes it. The value goes
    // in unclamped, and the next UiTree::Build multiplies it into the fade of everything below the
    // group.
    registry.Register<CanvasGroup>("CanvasGroup").Method("SetAlpha", [](CanvasGroup& group, float alpha) { group.alpha = alpha; });
    registry.Register<RectMask2D>("RectMask2D");
    // Another field written through a lambda, as given.
    registry.Register<Image>("Image").Method("SetFillAmount", [](Image& image, float amount) { image.fillAmount = amount; });
    registry.Register<Text>("Text").Method("SetText", &Text::SetText);
    registry.Register<Button>("Button").Method("SetInteractable", &Button::SetInteractable).Method("Press", &Button::Press);
    // SetIsOn is the notifying form: a call by name obeys the toggle's group and runs its
    // handlers, just as a click does.
    registry.Register<Toggle>("Toggle").Method("SetInteractable", &Toggle::SetInteractable).Method("SetIsOn", &Toggle::SetIsOn);
    registry.Register<ToggleGroup>("ToggleGroup");
    registry.Register<Slider>("Slider").Method("SetInteractable", &Slider::SetInteractable).Method("SetValue", &Slider::SetValue);
    registry.Register<ScrollRect>("ScrollRect");
    registry.Register<VerticalScrollbar>("VerticalScrollbar");
    registry.Register<InputField>("InputField")
        .Method("SetInteractable", &InputField::SetInteractable)
        .Method("SetText", &InputField::SetText);
    registry.Register<LayoutElement>("LayoutElement");
    registry.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    registry.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    registry.Register<GridLayoutGroup>("GridLayoutGroup");
    registry.Register<ContentSizeFitter>("ContentSizeFitter");
    // The lambda pins the call to ReloadData without arguments.
    registry.Register<RecyclingListView>("RecyclingListView").Method("ReloadData", [](RecyclingListView& list) { list.ReloadData(); });
    registry.Register<ListViewCell>("ListViewCell");
}

} // namespace engine
