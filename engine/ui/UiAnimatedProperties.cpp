/*
 * Hands AnimatedProperties get and set functions for UI properties, keyed by component type and
 * property name. They convert between a component's own values and an AnimValue: numbers and flags
 * use the first slot, colours use four, and a sprite travels as its name. The component is looked
 * up on the target object at every call, so no pointer to it is kept between calls.
 */
#include "engine/ui/UiAnimatedProperties.h"

#include "engine/anim/AnimatedProperty.h"
#include "engine/assets/Assets.h"
#include "engine/picture/AssetError.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

AnimValue Single(float value) {
    AnimValue out;
    out.v[0] = value;
    return out;
}

// Flags travel as 0 or 1; anything from one half up reads as on.
bool IsOn(const AnimValue& value) {
    // A blend from 0 to 1 therefore switches at its midpoint: 0.49 is off, 0.5 is on.
    return value.v[0] >= 0.5f;
}

// One instance per component type captures nothing, so its address alone can serve as the
// `applies` test.
template <class C>
bool Has(GameObject& target) {
    return target.GetComponent<C>() != nullptr;
}

// A property of component C read and written through `get` and `set`.
template <class C, class Get, class Set>
AnimatedProperty Property(int components, Get get, Set set) {
    AnimatedProperty property;
    // How many slots of `v` the property uses: 4 for a colour, 1 for a number or flag, 0 for the
    // sprite.
    property.components = components;
    property.applies = &Has<C>;
    property.get = [get](GameObject& target) {
        // A target without the component reads as a default AnimValue, and a write to it does
        // nothing.
        C* c = target.GetComponent<C>();
        return c ? get(*c) : AnimValue{};
    };
    property.set = [set](GameObject& target, const AnimValue& value) {
        if (C* c = target.GetComponent<C>()) set(*c, value);
    };
    return property;
}

template <class C>
void RegisterColor(std::string_view type) {
    AnimatedProperties::Register(type, "color",
                                 Property<C>(
                                     4,
                                     [](C& c) {
                                         Color color = c.GetColor();
                                         AnimValue out;
                                         out.v = {color.r, color.g, color.b, color.a};
                                         return out;
                                     },
                                     [](C& c, const AnimValue& v) {
                                         c.SetColor({v.v[0], v.v[1], v.v[2], v.v[3]});
                                     }));
    // One channel at a time ("color.a" for fades that keep the tint).
    static constexpr const char* kChannels[] = {"color.r", "color.g", "color.b", "color.a"};
    // The stored functions outlive the loop, so each captures its own copy of `channel`.
    for (int channel = 0; channel < 4; ++channel) {
        AnimatedProperties::Register(
            type, kChannels[channel],
            Property<C>(
                1,
                [channel](C& c) {
                    Color color = c.GetColor();
                    const float values[] = {color.r, color.g, color.b, color.a};
                    return Single(values[channel]);
                },
                [channel](C& c, const AnimValue& v) {
                    // The current colour is read again on every write so that the other three
                    // channels keep what they hold. For "color.a" the channel is 3, and only
                    // color.a is replaced.
                    Color color = c.GetColor();
                    float* values[] = {&color.r, &color.g, &color.b, &color.a};
                    *values[channel] = v.v[0];
                    c.SetColor(color);
                }));
    }
}

template <class C>
void RegisterEnabled(std::string_view type) {
    AnimatedProperties::Register(type, "enabled",
                                 Property<C>(
                                     1, [](C& c) { return Single(c.IsEnabled() ? 1.f : 0.f); },
                                     [](C& c, const AnimValue& v) { c.SetEnabled(IsOn(v)); }));
}

}  // namespace

void RegisterUiAnimatedProperties() {
    AnimatedProperties::Register(
        "CanvasGroup", "alpha",
        Property<CanvasGroup>(
            1, [](CanvasGroup& g) { return Single(g.GetAlpha()); },
            [](CanvasGroup& g, const AnimValue& v) { g.SetAlpha(v.v[0]); }));
    AnimatedProperties::Register(
        "CanvasGroup", "interactable",
        Property<CanvasGroup>(
            1, [](CanvasGroup& g) { return Single(g.IsInteractable() ? 1.f : 0.f); },
            [](CanvasGroup& g, const AnimValue& v) { g.SetInteractable(IsOn(v)); }));
    AnimatedProperties::Register(
        "CanvasGroup", "blocksRaycasts",
        Property<CanvasGroup>(
            1, [](CanvasGroup& g) { return Single(g.IsBlockingRaycasts() ? 1.f : 0.f); },
            [](CanvasGroup& g, const AnimValue& v) { g.SetBlocksRaycasts(IsOn(v)); }));
    RegisterEnabled<CanvasGroup>("CanvasGroup");
    RegisterEnabled<Canvas>("Canvas");

    RegisterColor<Image>("Image");
    RegisterEnabled<Image>("Image");
    AnimatedProperties::Register(
        "Image", "fillAmount",
        Property<Image>(
            1, [](Image& i) { return Single(i.GetFillAmount()); },
            [](Image& i, const AnimValue& v) { i.SetFillAmount(v.v[0]); }));
    AnimatedProperties::Register(
        "Image", "sprite",
        Property<Image>(
            0,
            [](Image& i) {
                AnimValue out;
                // Without a sprite the name stays empty, which the setter below turns back into a
                // null sprite, so "no sprite" can be animated too.
                if (i.GetSprite()) out.name = i.GetSprite()->GetName();
                return out;
            },
            [](Image& i, const AnimValue& v) {
                if (v.name.empty()) {
                    i.SetSprite(nullptr);
                    return;
                }
                // When the lookup throws, SetSprite() is not reached: the image keeps its current
                // sprite, and the error ends in the log instead of unwinding into whoever applies
                // the animation.
                try {
                    i.SetSprite(Assets::GetSprite(v.name));
                } catch (const AssetError& e) {
                    Log::Error("Animated sprite on " + i.GetPath() + ": " + e.what());
                }
            }));

    RegisterColor<Text>("Text");
    RegisterEnabled<Text>("Text");
    // Font sizes are whole numbers while animated values may fall between them. Adding one half
    // before the cast rounds to the nearest size: 23.6 becomes 24.1 and then 24, where the cast
    // alone would give 23.
    AnimatedProperties::Register(
        "Text", "fontSize",
        Property<Text>(
            1, [](Text& t) { return Single(static_cast<float>(t.GetFontSize())); },
            [](Text& t, const AnimValue& v) { t.SetFontSize(static_cast<int>(v.v[0] + 0.5f)); }));

    RegisterColor<RawImage>("RawImage");
    RegisterEnabled<RawImage>("RawImage");
}

}  // namespace engine
