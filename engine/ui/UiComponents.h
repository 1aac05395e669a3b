#pragma once

namespace engine {

// Registers the UI components (RectTransform, Canvas, CanvasScaler, CanvasGroup, RectMask2D,
// Image, Text, Button, Toggle, ToggleGroup, Slider, ScrollRect, InputField, the layout groups,
// LayoutElement, ContentSizeFitter, RecyclingListView) by name.
void RegisterUiComponents();

} // namespace engine
